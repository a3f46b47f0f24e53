/*
 * Shows the table of loaded Lua applications as rows and lets the user change which of them the
 * model lists. Row index, focus index and table position are the same number, which is how a row
 * finds its application without keeping a pointer. Reloading, adding and removing all end in
 * afterChange, which reloads the applications, rebuilds rows and keys from the new table and notes
 * the change for the moment the screen is left. In between, the periodic update rewrites just the
 * state text of the rows.
 */
#include "mainmenu/apps/UserAppsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "graphics/IconShape.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/SystemServices.h"
#include "gui/Toast.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppReload.h"
#include "lua/LuaOutput.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using lua_runtime::appAt;

constexpr int HelpPage = 86;
constexpr int ResultToastSeconds = 3;

constexpr int ConsoleKey = 0;
constexpr int ReloadKey = 1;
constexpr int AddKey = 2;
constexpr int RemoveKey = 3;
constexpr int OkKey = 4;

constexpr uint8_t HeaderExtraPadding = 5;
constexpr uint8_t ListPadding = 5;
constexpr int16_t VersionHeaderWidth = 106;
constexpr int16_t StatusWidth = 110;
constexpr int16_t NumberWidth = 38;
constexpr uint8_t NumberPadding = 3;
constexpr uint8_t TextPadding = 10;
constexpr uint8_t StatusPadding = 5;
constexpr int HeaderFontRole = 1;
constexpr int RowFontRole = 0;
// Index of the state label among a row's children: number 0, name 1, version 2, state 3. It must
// follow the order of the addChild calls in appRow, because update casts the child at this index.
constexpr int StateColumn = 3;

constexpr const char* AppsFolder = "./Apps";
constexpr const char* AppExtensions = "lua,lc,lc2";
constexpr const char* NoName = "?? N/A ??";
constexpr const char* NoVersion = "N/A";

using namespace icon_shape;

// The console key: a terminal window with a prompt, 8-bit alpha.
constexpr uint16_t ConsoleIconWidth = 28;
constexpr uint16_t ConsoleIconHeight = 22;
const IconSource consoleIconSource[] = {
    {"",
     ConsoleIconWidth,
     ConsoleIconHeight,
     8,
     {roundRect(2, 2, 26, 20, 2), erase(rect(4, 6, 24, 18)), line(7, 9, 11, 12, 1.6f),
      line(11, 12, 7, 15, 1.6f), rect(13, 14.5f, 19, 16)}},
};

const ImageData& consoleIcon()
{
    // Static, so the sheet is built on the first call and the returned reference stays valid
    // afterwards. The second argument is 28 * 22 = 616, one entry per pixel.
    static const IconSheet<1, ConsoleIconWidth * ConsoleIconHeight> sheet(consoleIconSource);
    return sheet.images[0];
}

Lbel* label(const char* text, int32_t align, uint8_t padding, int fontRole)
{
    return new Lbel(text, align, padding, fontForRole(fontRole));
}

Lbel* stretchingLabel(const char* text, uint8_t padding, int fontRole)
{
    Lbel* cell = label(text, 0, padding, fontRole);
    cell->flags |= FormComponent::FlagStretch;
    return cell;
}

// "<peak load>%, " and the state: Ok, Killed, ... (no file) or Error.
String stateText(const LuaApp& app)
{
    String text;
    text.appendFixed(app.maxCpu, 0);
    text.append("%, ");
    switch (app.status) {
    case AppRunning:
        text.append(appLocale().text(TextId::Ok));
        break;
    case AppKilled:
        text.append("Killed");
        break;
    case AppPlaceholder:
        text.append(appLocale().text(TextId::Ellipsis));
        break;
    default:
        text.append("Error");
        break;
    }
    return text;
}

Row* appRow(int position, const LuaApp& app)
{
    auto* row = new Row();
    String number;
    // The user sees rows counted from 1, while table positions start at 0.
    number.appendFixed(position + 1, 0);
    row->addChild(label(number.c_str(), 1, NumberPadding, HeaderFontRole), NumberWidth);
    row->addChild(stretchingLabel(app.name[0] ? app.name : NoName, TextPadding, RowFontRole));
    row->addChild(label(app.version[0] ? app.version : NoVersion, 1, TextPadding, RowFontRole));
    row->addChild(label(stateText(app).c_str(), 1, StatusPadding, RowFontRole), StatusWidth);
    return row;
}

bool tableFull()
{
    // This test and tableEmpty rely on a table filled from position 0 without gaps: an entry in
    // the last place means full, none in the first means empty.
    return appAt(MaxLuaApps - 1) != nullptr;
}

bool tableEmpty()
{
    return appAt(0) == nullptr;
}

// The selector lists ./Apps only; anything else is not an application file.
bool isAppsFile(const String& path)
{
    const std::size_t folder = std::strlen(AppsFolder);
    const char* text = path.c_str();
    // The path must be the folder, one '/' and a non-empty name without a further '/'.
    // "./Apps/a.lua" passes, "./Apps2/a.lua" fails at the character after the prefix and
    // "./Apps/x/a.lua" at the second slash. The prefix is compared first, so the later characters
    // are read only when the text is long enough.
    return std::strncmp(text, AppsFolder, folder) == 0 && text[folder] == '/' &&
           std::strchr(text + folder + 1, '/') == nullptr && text[folder + 1] != '\0';
}

} // namespace

UserAppsForm::UserAppsForm()
{
    softKeys[ConsoleKey].setIcon(SoftKey::IconKey, &consoleIcon());
    softKeys[ReloadKey].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[OkKey].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::UserApplications));

    auto* header = new Row();
    header->padding = static_cast<uint8_t>(header->padding + HeaderExtraPadding);
    header->flags &= static_cast<uint8_t>(~FormComponent::FlagEnabled);
    header->addChild(stretchingLabel(appLocale().text(TextId::Application).c_str(), TextPadding,
                                     HeaderFontRole));
    header->addChild(
        label(appLocale().text(TextId::Version).c_str(), 1, StatusPadding, HeaderFontRole),
        VersionHeaderWidth);
    header->addChild(
        label(appLocale().text(TextId::Status).c_str(), 1, StatusPadding, HeaderFontRole),
        StatusWidth);
    addChild(header);

    list_ = new Frame(-1, ListPadding, 1, 0);
    addChild(list_);

    padding = 0;
    scrollToFocus = 0;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);

    // Needs list_ in place, since it reads the focus index and clears the frame.
    buildList();
    updateSoftKeys();
}

void UserAppsForm::buildList()
{
    // Read before the rows are cleared, so that the focus can return to the same position.
    const int remembered = list_->focusIndex;
    list_->clear();
    for (int position = 0; const LuaApp* app = appAt(position); ++position) {
        Row* row = appRow(position, *app);
        // A row the frame did not take still belongs to this method, so it is deleted and the list
        // ends with the rows added so far.
        if (list_->addChild(row) != 0) {
            delete row;
            break;
        }
    }
    const int rows = list_->childCount();
    // Starts at the remembered row, or at the last one if the list got shorter, and moves up until
    // a row takes the focus. With 4 remembered and 3 rows left it starts at 2, with -1 it starts
    // at 0, and without rows the body does not run.
    for (int row = std::max(0, std::min(remembered, rows - 1)); row >= 0 && rows > 0; --row) {
        if (list_->focusChild(true, row))
            break;
    }
}

void UserAppsForm::updateSoftKeys()
{
    softKeys[AddKey].setIcon(tableFull() ? SoftKey::IconDisabled : SoftKey::IconKey,
                             &builtinIcon(BuiltinIcon::Add));
    softKeys[RemoveKey].setIcon(tableEmpty() ? SoftKey::IconDisabled : SoftKey::IconKey,
                                &builtinIcon(BuiltinIcon::Delete));
}

void UserAppsForm::afterChange()
{
    // The reload comes first, because the rows and the key states below are read from the table it
    // refreshes.
    lua_runtime::reloadModelApps();
    buildList();
    updateSoftKeys();
    changed_ = 1;
}

LuaApp* UserAppsForm::focusedApp() const
{
    const int row = list_->focusIndex;
    // The focus index can lie outside the list, for instance when there are no rows, so it is
    // checked before it serves as a table position.
    return row >= 0 && row < list_->childCount() ? appAt(row) : nullptr;
}

bool UserAppsForm::handleEvent(int event, int repeat)
{
    // The base form sees the event first; only what it leaves unhandled reaches the keys below.
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_ENTER:
        openFocusedForm();
        return true;
    case KEY_1:
        openConsole();
        return true;
    case KEY_2:
        reloadAll();
        return true;
    case KEY_3:
        // The disabled icon changes just the look of the key, so a full table is refused here too.
        // The key still counts as handled.
        if (!tableFull())
            addApp();
        return true;
    case KEY_4:
        removeFocusedApp();
        return true;
    case KEY_5:
    case KEY_ESC:
        lua_runtime::leaveAppScreen(changed());
        return true;
    default:
        return false;
    }
}

void UserAppsForm::openFocusedForm()
{
    const LuaApp* app = focusedApp();
    // A first form with index 0 means there is nothing to open, and Enter then has no effect.
    if (app && app->forms[0].index != 0)
        openAppMenuForm(app->appId, 0);
}

void UserAppsForm::openConsole()
{
    screenManager().pushForm(FormTable::create(form_key::LuaConsole), true);
}

void UserAppsForm::reloadAll()
{
    if (!askYesNo(TextId::ApplyChanges))
        return;
    luaLogClear();
    afterChange();
}

void UserAppsForm::addApp()
{
    String path(AppsFolder);
    ScreenManager& manager = screenManager();
    // The selector gets a pointer to path, which goes in as the folder and comes back as the
    // chosen file. The result is read after the form has closed.
    manager.pushForm(FormTable::create(form_key::FileChoice,
                                       {&path, AppExtensions, FileSelector::HideExtensions}),
                     true);
    if (manager.lastResult != 1 || path.isEmpty() || !isAppsFile(path))
        return;
    int32_t appId = 0;
    const int code = loadAppByPath(path.c_str(), &appId, 0);
    // A failed load is reported and returns before the model is touched.
    if (code != 0) {
        setToastText(appLocale().text(resultTextId(code)).c_str(), ResultToastSeconds);
        return;
    }
    if (appId == 0)
        return;
    {
        // The block limits the lifetime of the edit, so that it has ended before afterChange
        // reloads the applications.
        Model& model = appConfig().model;
        ModelEdit edit(model);
        LuaPropsList& props = model.luaProps;
        // An application that the model already lists does not get a second entry.
        const bool listed =
            std::any_of(props.begin(), props.end(),
                        [appId](const LuaPropsEntry& e) { return e.appId == appId; });
        if (!listed) {
            LuaPropsEntry entry;
            entry.appId = appId;
            props.append(entry);
        }
        edit.markChanged();
    }
    afterChange();
}

void UserAppsForm::removeFocusedApp()
{
    const LuaApp* app = focusedApp();
    // Without a focused application the question is not asked at all.
    if (!app || !askYesNo(TextId::ReallyDelete))
        return;
    const int32_t appId = app->appId;
    {
        Model& model = appConfig().model;
        ModelEdit edit(model);
        LuaPropsList& props = model.luaProps;
        for (uint16_t i = 0; i < props.count(); ++i) {
            if (props[i].appId == appId) {
                // The nodes are reached through the entry, so they are freed before removeAt takes
                // it out of the list. The loop ends there, so the shifted indexes are not used
                // again.
                freePropNodes(props[i].nodes);
                props.removeAt(i);
                break;
            }
        }
        for (int slot = 0; slot < LuaControl::Count; ++slot) {
            if (model.luaControls[slot].ownerAppId != appId)
                continue;
            // A control of the removed application is reset together with its runtime state, which
            // sits at the same slot of a second array. Controls with another owner stay as they
            // are.
            model.luaControls[slot] = LuaControl();
            model.runtime.luaControls[slot] = LuaControlRuntime();
        }
        edit.markChanged();
    }
    afterChange();
}

bool UserAppsForm::update(int /*elapsedMs*/)
{
    const int rows = list_->childCount();
    for (int position = 0; position < rows; ++position) {
        const LuaApp* app = appAt(position);
        // Rows and applications are paired by position; should the table have fewer entries than
        // the list, the remaining rows keep their last text.
        if (!app)
            break;
        auto* row = static_cast<Row*>(list_->childAt(position));
        static_cast<Lbel*>(row->childAt(StateColumn))->text = stateText(*app);
    }
    return false;
}

int32_t UserAppsForm::updatePeriod()
{
    return UpdatePeriodMs;
}
