/*
 * Lists the card and the file-offering devices, and opens the browser or viewer that belongs to
 * the chosen row. rebuild copies the registry's devices into devices_ and makes the widgets from
 * that copy; rows_ runs parallel to the device rows and holds each one's id and status icon.
 * update compares the copy with the registry and either rebuilds everything or just changes the
 * icons. The card row runs its own loop of selector and viewer, with path_ carrying the last
 * choice from one round to the next.
 */
#include "mainmenu/apps/FileBrowserForm.h"

#include "devices/explorer/DeviceExplorerForm.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/apps/AppsMenuIcons.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int OkKey = 4; // F5
constexpr uint8_t TextPadding = 10;
constexpr uint8_t MarkerPadding = 12;
constexpr int CardFontRole = 1;
constexpr int16_t IndentPerLevel = 8;
constexpr int16_t BranchColumnWidth = 20;

// A viewer of the working folder's files, by upper-case extension.
struct FileViewer
{
    const char* extension;
    std::unique_ptr<Form> (*open)(const char* path);
};

std::unique_ptr<Form> openPicture(const char* path)
{
    return FormTable::create(form_key::Images, path);
}

std::unique_ptr<Form> openPage(const char* path)
{
    return FormTable::create(form_key::HelpPage, path);
}

// Extensions are compared exactly, so entries must be in upper case, as path_ is.
constexpr FileViewer FileViewers[] = {
    {"PNG", openPicture}, {"JPG", openPicture}, {"JPEG", openPicture},
    {"HTM", openPage},    {"HTML", openPage},   {"TXT", openPage},
};

// Every state other than DEV_ACTIVE gets the cross.
const ImageData* stateIcon(int32_t state)
{
    return &builtinIcon(state == DEV_ACTIVE ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

// Named devices with a file system of their own.
bool offersFiles(const DeviceInfo& device)
{
    // Id 0 is the root of the tree in addDeviceRows. A device with that id would list the
    // top-level devices beneath itself without end.
    return device.id != 0 && (device.features & DeviceExplorerForm::FeatureFileSystem) != 0 &&
           device.name[0] != '\0';
}

Buttonbox* iconBox(const ImageData* icon)
{
    auto* box = new Buttonbox(nullptr, icon, fontForRole(0));
    box->setDisabled(true);
    return box;
}

// Shows the form modally; false when it could not be shown.
bool show(std::unique_ptr<Form> form)
{
    return screenManager().pushForm(std::move(form), true) == ScreenManager::PushDone;
}

void assignUpperCase(const String& text, String& out)
{
    char upper[String::MaxCapacity] = {};
    // strncpy writes no terminator when the text fills MaxLength; the zeroed buffer supplies it,
    // which needs MaxCapacity to be larger than MaxLength.
    std::strncpy(upper, text.c_str(), String::MaxLength);
    out.assign(strToUpper(upper));
}

} // namespace

FileBrowserForm::FileBrowserForm() : model_(appConfig().model)
{
    Locale& locale = appLocale();
    setTitle(&locale.text(TextId::FileBrowser));
    softKeys[OkKey].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    rebuild();
}

bool FileBrowserForm::handleEvent(int event, int repeat)
{
    // The base form goes first so that the focused row can take the key; the card row uses Enter
    // this way.
    if (Form::handleEvent(event, repeat) || closeOnOkOrEsc(event))
        return true;
    // Focus index 0 is the card, so device rows run from 1 to rows_.count() and index rows_ one
    // lower.
    if (event != KEY_ENTER || focusIndex < 1 || focusIndex > rows_.count())
        return false;
    const uint32_t id = rows_[focusIndex - 1].id;
    if (id != 0)
        show(FormTable::create(form_key::DeviceFiles, id));
    return true;
}

bool FileBrowserForm::update(int /*elapsedMs*/)
{
    bool changed = false;
    {
        // The comparison and the icon refresh share one ModelEdit. It ends with this block, before
        // rebuild opens its own.
        const ModelEdit read(model_);
        changed = !snapshotMatches();
        if (!changed)
            refreshStatusIcons();
    }
    if (changed)
        rebuild();
    return false;
}

int32_t FileBrowserForm::updatePeriod()
{
    return UpdatePeriodMs;
}

// clear() removes the widgets that the status pointers in rows_ refer to, so both are emptied
// together. The focus is read first and put back by position at the end.
void FileBrowserForm::rebuild()
{
    const int focused = focusIndex;
    clear();
    rows_.clear();
    {
        const ModelEdit read(model_);
        // Rows are built from this copy after the ModelEdit has ended, so later registry changes
        // can't disturb the loop; update notices them.
        devices_ = deviceRegistry().devices();
    }
    auto* card = new TextLabel(appLocale().text(TextId::SdCard), false, TextPadding,
                               fontForRole(CardFontRole));
    card->textFlags |= TextLabel::ShowMarker;
    card->notifyHandler = [this] { browseCard(); };
    addChild(card);
    addDeviceRows(0, 0);
    // With fewer rows than before, the focus moves to the new last one: index 4 becomes 2 when
    // three rows remain. The card row keeps the upper bound from going below 0.
    findChild(std::clamp(focused, 0, childCount() - 1), 0, focusComponent);
}

// Scans the whole copy for children of parentId and descends into each one before going on, so
// attached devices follow their parent directly. Devices 1 and 2 at the top with 3 attached to 1
// come out as 1, 3, 2. A device whose parent has no row is not reached.
void FileBrowserForm::addDeviceRows(uint32_t parentId, int depth)
{
    for (uint16_t i = 0; i < devices_.count(); ++i) {
        const DeviceInfo device = devices_[i];
        if (device.parentId != parentId || !offersFiles(device))
            continue;
        String text;
        DeviceExplorerForm::rowText(device, text);
        auto* row = new Row();
        if (depth > 0)
            row->addChild(new Spacer(0, 0), static_cast<int16_t>(depth * IndentPerLevel));
        if (parentId != 0)
            row->addChild(iconBox(&appsMenuIcon(AppsMenuIcon::Branch)), BranchColumnWidth);
        auto* name = new Lbel(text.c_str(), 0, TextPadding, fontForRole(0));
        name->flags |= FlagStretch;
        row->addChild(name, -1);
        Buttonbox* status = iconBox(stateIcon(device.state));
        row->addChild(status, -1);
        row->addChild(new Lbel(">>", 1, MarkerPadding, fontForRole(0)), -1);
        // Without room for the row its attached devices stay out too.
        if (rows_.append({device.id, status}) != 0) {
            // The row has no parent yet, so it must be freed here.
            delete row;
            continue;
        }
        if (addChild(row) != 0) {
            // Takes back the entry just appended. Otherwise rows_ would hold a pointer into the
            // deleted row, and later entries would no longer match their screen positions.
            rows_.removeAt(static_cast<uint16_t>(rows_.count() - 1));
            delete row;
            continue;
        }
        addDeviceRows(device.id, depth + 1);
    }
}

// Order counts: the same devices at other places are a change. State is not compared, because
// refreshStatusIcons handles it without a rebuild. The counts are compared first, since std::equal
// takes the length of the first range for both.
bool FileBrowserForm::snapshotMatches() const
{
    const Vector<DeviceInfo>& known = deviceRegistry().devices();
    return known.count() == devices_.count() &&
           std::equal(known.begin(), known.end(), devices_.begin(),
                      [](const DeviceInfo& a, const DeviceInfo& b) {
                          return a.id == b.id && a.hwVersion == b.hwVersion;
                      });
}

// Relies on rows_ matching the widgets on screen, so update calls it only when the copy still
// agrees with the registry.
void FileBrowserForm::refreshStatusIcons()
{
    for (DeviceRow& row : rows_)
        row.status->icon = stateIcon(deviceRegistry().deviceState(row.id));
}

void FileBrowserForm::browseCard()
{
    for (;;) {
        // The selector leaves the last folder shown in its string when it is
        // left without a choice: the screen keeps the last choice instead.
        String chosen(path_);
        // The selector writes its choice through the address of chosen, which therefore has to
        // outlive the modal form.
        std::unique_ptr<Form> selector = FormTable::create(
            form_key::FileChoice,
            {&chosen, nullptr,
             FileSelector::AllowDelete | FileSelector::ShowDate | FileSelector::BrowseFolders});
        if (selector)
            selector->setTitle(&appLocale().text(TextId::FileBrowser));
        // The loop ends when the selector could not be shown, was left with result 0, or gave back
        // no path. lastResult is read only after a successful show.
        if (!show(std::move(selector)) || screenManager().lastResult == 0 || chosen.isEmpty())
            return;
        assignUpperCase(chosen, path_);
        showFile();
    }
}

// An extension missing from the table opens nothing, and browseCard goes straight back to the
// selector.
void FileBrowserForm::showFile()
{
    const char* path = path_.c_str();
    const char* extension = fileExtension(path);
    const FileViewer* viewer = std::find_if(
        std::begin(FileViewers), std::end(FileViewers),
        [extension](const FileViewer& v) { return !std::strcmp(v.extension, extension); });
    if (viewer != std::end(FileViewers))
        show(viewer->open(path));
}
