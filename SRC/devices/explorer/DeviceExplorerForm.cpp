/*
 * Shows the device registry as an indented tree and opens a device's settings page, app or files
 * from it. The list is built from devices_, a copy of the registry; update compares the two and
 * rebuilds the rows when they differ, otherwise only the state icons change. rows_ runs parallel
 * to the first children of the form, so focusIndex serves for both, and the RC switch row after
 * them has no entry. The registry is read and changed inside ModelEdit scopes, which end before
 * another form is pushed or the list is rebuilt.
 */
#include "devices/explorer/DeviceExplorerForm.h"

#include "devices/desc/DeviceDescription.h"
#include "devices/registry/DeviceFileName.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/SystemServices.h"
#include "gui/Toast.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr uint8_t HelpPage = 15;
constexpr uint8_t TextPadding = 10;
constexpr uint8_t RcSwitchRowPadding = 12;
constexpr int16_t TreeColumnWidth = 20;
constexpr int16_t TreeMarkWidth = 12;
constexpr int16_t TreeMarkHeight = 16;
constexpr int IdHalfWidth = 5;
constexpr int ToastSeconds = 3;
constexpr int IndexNameWidth = 16;
constexpr int HwDigits = 4;
constexpr uint32_t ExtensionIdLimit = 65535;
constexpr uint8_t EmulatedFirmwareVersion = 10; // major and minor

constexpr const char* DevicesFolderPath = "./Devices";
constexpr const char* AppsFolderPath = "./Apps";
constexpr const char* AppExtensions[] = {".lua", ".lc", ".lc2"};
constexpr int AppLoadFlags = 0;

// The built-in simulated devices the explorer always lists.
constexpr uint32_t SimulatedIds[] = {SimulatedReceiverId, SimulatedSatelliteId,
                                     SimulatedSecondReceiverId};

const ImageData* stateIcon(int32_t state)
{
    return &builtinIcon(state == DEV_ACTIVE ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

// The corner that marks an attached device.
class TreeMark : public FormComponent
{
public:
    TreeMark()
    {
        width = TreeMarkWidth;
        height = TreeMarkHeight;
    }
    void paint(Canvas& canvas, bool /*highlighted*/) override
    {
        const Canvas::Point origin = canvas.getAbsolutePosition();
        // The 12-pixel mark has its vertical line at x + 5, running from 8 pixels above the middle
        // down to it, and from there the horizontal line goes right to x + 12.
        const int32_t x = origin.x + TreeMarkWidth / 2 - 1;
        const int32_t middle = origin.y + canvas.height() / 2;
        canvas.drawVLine(middle - TreeMarkHeight / 2, middle, x);
        canvas.drawHLine(x, origin.x + TreeMarkWidth, middle);
    }
};

} // namespace

DeviceExplorerForm::DeviceExplorerForm() : model_(appConfig().model)
{
    Locale& locale = appLocale();
    setTitle(&locale.text(TextId::DeviceExplorer));
    helpPage = HelpPage;
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Browser));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::ListBig));
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    registerDevices(false);
    if (appConfig().modelLocked()) {
        screenManager().pushForm(FormTable::create(form_key::ModelLock, ModelLockMode::Other),
                                 true);
        // Asks again because the user may have unlocked the model in the form just shown.
        // closeForm does not end the constructor, so the list is built in either case.
        if (appConfig().modelLocked())
            closeForm();
    }
    rebuildList();
    updateBrowserKey();
}

DeviceExplorerForm::~DeviceExplorerForm()
{
    reloadLuaApps();
}

// With restart false a registry that already has devices is kept and only added to. The reset has
// to come first, or it would drop the devices registered below.
void DeviceExplorerForm::registerDevices(bool restart)
{
    // The simulated devices join the registry only: the model keeps the
    // receiver ids the user bound.
    const ModelEdit edit(model_);
    DeviceRegistry& registry = deviceRegistry();
    if (restart || registry.devices().isEmpty())
        model_.resetDeviceRegistry();
    model_.registerReceiverDevices();
    for (uint32_t id : SimulatedIds)
        registry.addDevice(id);
}

void DeviceExplorerForm::rowText(const DeviceInfo& device, String& out)
{
    char name[DeviceInfo::NameSize + 1] = {};
    // The copy has one byte more than NameSize, so a name that fills the whole field still ends in
    // a zero.
    std::copy_n(device.name, DeviceInfo::NameSize, name);
    out.clear();
    if (name[0] != '\0') {
        out.append(name);
    } else {
        out.append('[');
        // A nameless device shows the low half of its id, then the high half: id 131077 is 0x20005
        // and gives 5 and 2. Width 5 is enough for 65535, the largest half.
        out.appendUFixed(device.id & 0xFFFF, 0, IdHalfWidth);
        out.append(':');
        out.appendUFixed(device.id >> 16, 0, IdHalfWidth);
        out.append(']');
    }
    out.padTo(RowTextWidth, false, ' ');
    if (device.parentExt != 0) {
        out.append('[');
        out.appendUFixed(device.parentExt, 0);
        out.append(']');
    }
}

void DeviceExplorerForm::rebuildList()
{
    // Taken before clear() removes the rows the index refers to.
    const int focused = focusIndex;
    clear();
    {
        const ModelEdit read(model_);
        devices_ = deviceRegistry().devices();
    }
    // The entries point at the status boxes of the rows just removed, so they must go before the
    // new rows are added.
    rows_.clear();
    addDeviceRows(0, 0);
    String rcSwitch(appLocale().text(TextId::RcSwitch));
    rcSwitch.append(" >>");
    TextLabel* rcSwitchRow = new TextLabel(rcSwitch, false, RcSwitchRowPadding, fontForRole(0));
    rcSwitchRow->notifyHandler = [] {
        screenManager().pushForm(FormTable::create(form_key::RcSwitch), true);
    };
    addChild(rcSwitchRow);
    // When the list got shorter and the old position cannot take the focus, it goes to the first
    // row.
    if (!focusChild(true, focused))
        focusChild(true, 0);
}

// Adds the devices below parentId depth first, so each device is followed at once by its own
// extensions; parent 0 stands for the top level. A device whose parent is not in devices_ gets no
// row.
void DeviceExplorerForm::addDeviceRows(uint32_t parentId, int depth)
{
    for (uint16_t i = 0; i < devices_.count(); ++i) {
        const DeviceInfo device = devices_[i];
        // Id 0 must be skipped: as a parent it would match the top level again and the recursion
        // would not end.
        if (device.id == 0 || device.parentId != parentId)
            continue;
        String text;
        rowText(device, text);
        Row* row = new Row();
        if (depth > 0)
            row->addChild(new Spacer(0, 0), static_cast<int16_t>(depth * IndentPerLevel));
        if (device.parentId != 0)
            row->addChild(new TreeMark(), TreeColumnWidth);
        Lbel* label = new Lbel(text.c_str(), 0, TextPadding, fontForRole(0));
        label->flags |= FlagStretch;
        row->addChild(label, -1);
        Buttonbox* status = new Buttonbox(nullptr, stateIcon(device.state), fontForRole(0));
        status->setDisabled(true);
        row->addChild(status, -1);
        // Protocol 0 marks a device without a configuration; openDevice returns early for it as
        // well.
        const bool configurable = device.protocol != 0;
        row->addChild(new Lbel(configurable ? ">>" : "N/A", 1, TextPadding,
                               fontForRole(configurable ? 0 : 1)),
                      -1);
        addChild(row);
        // Must follow addChild directly and come before the recursion, or the positions in rows_
        // would no longer match those of the children.
        rows_.append({device.id, status});
        addDeviceRows(device.id, depth + 1);
    }
}

// With equal counts and distinct ids, finding each registry device in the copy means both hold the
// same devices, in whatever order. State is left out because updateStatusIcons handles it without
// a rebuild. The caller holds the ModelEdit.
bool DeviceExplorerForm::registryMatchesList()
{
    const Vector<DeviceInfo>& known = deviceRegistry().devices();
    if (known.count() != devices_.count())
        return false;
    return std::all_of(known.begin(), known.end(), [this](const DeviceInfo& device) {
        return std::any_of(devices_.begin(), devices_.end(), [&device](const DeviceInfo& copy) {
            return copy.id == device.id && copy.hwVersion == device.hwVersion;
        });
    });
}

void DeviceExplorerForm::updateStatusIcons()
{
    for (RowEntry& row : rows_)
        row.status->icon = stateIcon(deviceRegistry().deviceState(row.id));
}

bool DeviceExplorerForm::update(int /*elapsedMs*/)
{
    bool matches = false;
    {
        const ModelEdit read(model_);
        matches = registryMatchesList();
        updateStatusIcons();
    }
    // Done outside the scope above, since rebuildList opens a ModelEdit of its own.
    if (!matches)
        rebuildList();
    updateBrowserKey();
    return false;
}

// Gives 0 when nothing is focused and on the RC switch row, whose index equals rows_.count();
// callers take 0 as no device.
uint32_t DeviceExplorerForm::focusedDevice() const
{
    return focusIndex >= 0 && focusIndex < rows_.count() ? rows_[focusIndex].id : 0;
}

bool DeviceExplorerForm::focusedHasFileSystem()
{
    const uint32_t id = focusedDevice();
    if (id == 0)
        return false;
    const ModelEdit read(model_);
    const DeviceInfo* device = deviceRegistry().findDevice(id);
    return device && (device->features & FeatureFileSystem) != 0;
}

void DeviceExplorerForm::updateBrowserKey()
{
    softKeys[1].kind = focusedHasFileSystem() ? SoftKey::IconKey : SoftKey::IconDisabled;
}

// Lets the user pick a device type from the index and registers a simulated device of that type on
// the next port of the focused device.
void DeviceExplorerForm::addExtensionDevice()
{
    Vector<DeviceIndexEntry> entries;
    {
        DeviceDescription description;
        const int result = description.loadDeviceIndex(entries);
        if (result != 0) {
            showToast(&appLocale().text(resultTextId(result)), ToastSeconds);
            return;
        }
    }
    Vector<String> labels;
    for (const DeviceIndexEntry& entry : entries) {
        String label(entry.name);
        label.padTo(IndexNameWidth, false, ' ');
        label.append("0x");
        label.appendHex(entry.hw, HwDigits, true);
        label.append(' ');
        label.append(entry.file);
        labels.append(label);
    }
    // The chooser works on pointers into labels, so they are taken only once labels has stopped
    // growing, and both vectors have to outlive the chooser.
    Vector<const String*> items;
    for (const String& label : labels)
        items.append(&label);
    Selectbox chooser(items.begin(), items.count(), fontForRole(0), false);
    // Stays negative when the user picks nothing, which the test after the form relies on.
    chooser.selected = -1;
    screenManager().pushForm(FormTable::create(form_key::OptionList, &chooser), true);
    const uint32_t parentId = focusedDevice();
    if (screenManager().lastResult != 1 || chooser.selected < 0 || parentId == 0)
        return;
    const DeviceIndexEntry& entry = entries[chooser.selected];
    {
        const ModelEdit edit(model_);
        DeviceRegistry& registry = deviceRegistry();
        // Looked up only now, by id, because the registry may have changed while the chooser was
        // open.
        const DeviceInfo* parent = registry.findDevice(parentId);
        if (!parent)
            return;
        const uint8_t ports = parent->extCount;
        int highest = 0;
        for (const DeviceInfo& device : registry.devices()) {
            if (device.parentId == parentId)
                highest = std::max<int>(highest, device.parentExt);
        }
        // Counts on from the highest port in use and does not fill gaps: with ports 1 and 3 taken
        // the next is 4, which a parent with three ports refuses. A parent with no ports refuses
        // every device.
        const int index = highest + 1;
        if (index > ports) {
            setToastText(nullptr, 0);
            return;
        }
        // Gives an id from 1 to 65534; 0 is kept out because it means no device throughout this
        // form.
        const auto id = static_cast<uint32_t>(1 + std::rand() % (ExtensionIdLimit - 1));
        registry.addDevice(id, 0, entry.hw, parentId, static_cast<uint8_t>(index), entry.protocol,
                           0, entry.name.c_str(), EmulatedFirmwareVersion, EmulatedFirmwareVersion,
                           0);
    }
    rebuildList();
}

// Opens the app in ./Apps named after the device. The extensions are tried in array order and the
// first file found decides: if it does not load, the others are not tried. False tells openDevice
// to show its message.
bool DeviceExplorerForm::openDeviceApp(const char* name, uint32_t id)
{
    String path;
    const char* const* found =
        std::find_if(std::begin(AppExtensions), std::end(AppExtensions), [&](const char* ext) {
            return findDeviceNamedFile(AppsFolderPath, name, ext, path);
        });
    if (found == std::end(AppExtensions))
        return false;
    int32_t appId = 0;
    if (loadAppByPath(path.c_str(), &appId, AppLoadFlags) != 0 || !hasApp(appId))
        return false;
    {
        ModelEdit edit(model_);
        const bool listed =
            std::any_of(model_.luaProps.begin(), model_.luaProps.end(),
                        [appId](const LuaPropsEntry& e) { return e.appId == appId; });
        if (!listed) {
            LuaPropsEntry entry;
            entry.appId = appId;
            // The model counts as changed only when an entry was really added; an app already
            // listed or a failed append leaves it unmarked.
            if (model_.luaProps.append(entry) == 0)
                edit.markChanged();
        }
    }
    return openAppMenuForm(appId, static_cast<int32_t>(id));
}

void DeviceExplorerForm::openDevice(uint32_t id)
{
    DeviceInfo device;
    {
        const ModelEdit read(model_);
        const DeviceInfo* known = deviceRegistry().findDevice(id);
        if (!known)
            return;
        // Copied so that nothing points into the registry after the scope ends.
        device = *known;
    }
    if (device.protocol == 0)
        return;
    char name[DeviceInfo::NameSize + 1] = {};
    std::copy_n(device.name, DeviceInfo::NameSize, name);
    String description;
    // A description file takes precedence; the app is looked for only when there is none.
    if (findDeviceNamedFile(DevicesFolderPath, name, ".jsn", description)) {
        screenManager().pushForm(FormTable::create(form_key::DeviceSettings, id), true);
        return;
    }
    if (!openDeviceApp(name, id))
        showToast(&appLocale().text(TextId::UnableToOpenConfiguration), ToastSeconds);
}

bool DeviceExplorerForm::handleEvent(int event, int repeat)
{
    // Device rows leave their keys to the form; the RC switch row opens
    // its screen itself.
    FormComponent* focused = focusIndex >= 0 ? childAt(focusIndex) : nullptr;
    if (focusedDevice() == 0 && focused && focused->handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        addExtensionDevice();
        return true;
    case KEY_2:
        // The key is used up even when the device has no file system, matching its disabled icon.
        if (focusedHasFileSystem())
            screenManager().pushForm(FormTable::create(form_key::DeviceFiles, focusedDevice()),
                                     true);
        return true;
    case KEY_3:
        registerDevices(true);
        rebuildList();
        return true;
    case KEY_4:
        screenManager().pushForm(FormTable::create(form_key::CommandOverview, nullptr), true);
        return true;
    case KEY_ENTER:
        if (focusedDevice() != 0) {
            openDevice(focusedDevice());
            return true;
        }
        // Enter without a focused device goes on to the common handling below.
        break;
    default:
        break;
    }
    if (closeOnOkOrEsc(event))
        return true;
    const bool handled = Form::handleEvent(event, repeat);
    // The form may have moved the focus to a device with other features.
    updateBrowserKey();
    return handled;
}
