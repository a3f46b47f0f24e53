/*
 * Ties three widgets to five fields of the running model and writes them back whenever a widget
 * notifies. The constructor first fills two parallel lists, names_ and items_: the selector works
 * on both, and load() and store() use its index to reach the item behind a name. load() runs last,
 * once all three boxes exist, and holds loading_ true so that notifications raised by its own
 * selecting never reach the model.
 */
#include "mainmenu/tmrsnsr/MainScreenForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/TelemetryItemList.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/tmrsnsr/SensorScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 45;
constexpr int OkKey = 4;
constexpr uint8_t LabelPadding = 2;
constexpr CaptionColumn Captions = {250, LabelPadding};
constexpr int16_t HeadingGap = 8;
// Named so that buildChoices() can single out this one entry of the table.
constexpr uint8_t MemoryTile = 6;
// Stored when the selector has no selection.
constexpr uint8_t NoChoiceType = TimerTelemList::TypeTelemetry;

// The built-in top-bar entries: name, and the tile number in the index.
struct TopBarBuiltin
{
    TextId text;
    uint8_t tile;
};
constexpr TopBarBuiltin Builtins[] = {{TextId::Time, 15},
                                      {TextId::VoltageRx, 4},
                                      {TextId::Antenna, 2},
                                      {TextId::ModelTime, 10},
                                      {TextId::Memory, MemoryTile}};

} // namespace

MainScreenForm::MainScreenForm() : model_(appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::MainScreen));
    helpPage = HelpPage;
    softKeys[OkKey].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    buildChoices();

    const int32_t font = fontForRole(0);
    previousBox = new Inputbox(nullptr, font);
    previousBox->notifyHandler = [this] { store(); };
    addChild(captionedRow(texts.text(TextId::SwitchToPreviousPage).c_str(), previousBox, Captions,
                          font));
    nextBox = new Inputbox(nullptr, font);
    nextBox->notifyHandler = [this] { store(); };
    addChild(
        captionedRow(texts.text(TextId::SwitchToFollowingPage).c_str(), nextBox, Captions, font));
    addChild(new Spacer(-1, HeadingGap));
    addChild(sensor_screens::headingRow(texts.text(TextId::TelemetryOnTopBar).c_str()));
    topBarBox = new OptionSelector(&items_, &names_, font, false);
    topBarBox->flags |= FlagStretch;
    topBarBox->notifyHandler = [this] { store(); };
    Row* row = new Row();
    row->addChild(topBarBox, -1);
    addChild(row);
    load();
}

MainScreenForm::~MainScreenForm()
{
    // The selector holds pointers to names_ and items_, so the widgets go before the strings are
    // deleted.
    clear();
    for (String* name : names_)
        delete name;
}

void MainScreenForm::buildChoices()
{
    Locale& texts = appLocale();
    // Takes ownership of name. The two lists must stay equally long, so a failed append (non-zero
    // result) drops the entry from both.
    auto add = [this](String* name, uint8_t type, uint8_t index) {
        TimerTelemList item;
        item.kind = type;
        item.itemParam = index;
        if (names_.append(name) != 0) {
            delete name;
            return;
        }
        if (items_.append(item) != 0) {
            names_.removeAt(uint16_t(names_.count() - 1));
            delete name;
        }
    };
    // This entry has to stay first, because load() falls back to index 0. add() does not touch
    // itemId, so it keeps the default of TimerTelemList.
    auto* standard = new String(texts.text(TextId::Default));
    standard->append(" (");
    standard->append(texts.text(TextId::FlightModes));
    standard->append(')');
    add(standard, TimerTelemList::TypeEmpty, 0);
    for (const TopBarBuiltin& builtin : Builtins) {
        // The memory entry is offered only while debugOptions is non-zero.
        if (builtin.tile == MemoryTile && appConfig().debugOptions == 0)
            continue;
        add(new String(texts.text(builtin.text)), TimerTelemList::TypeBuiltinTile, builtin.tile);
    }
    buildTelemetryItemList(model_, names_, items_,
                           ListLuaWindows | ListTelemetry | ListDisplayUnits | ListServoTelemetry);
}

void MainScreenForm::load()
{
    loading_ = true;
    const ModelEdit read(model_);
    previousBox->source = model_.menuLeftSwitch;
    nextBox->source = model_.menuRightSwitch;
    // Stays selected when the stored choice is not in the list, for example tile 6 while
    // debugOptions is 0. The model keeps its value until the next store().
    topBarBox->select(0);
    for (int i = 0; i < items_.count(); ++i) {
        const TimerTelemList& item = items_[uint16_t(i)];
        // All three fields have to agree, since itemParam alone can repeat between kinds. The loop
        // runs on after a hit, so the last match wins.
        if (item.itemId == model_.clockSensorId && item.itemParam == model_.clockParam &&
            item.type() == model_.clockType)
            topBarBox->select(i);
    }
    loading_ = false;
}

void MainScreenForm::store()
{
    if (loading_)
        return;
    ModelEdit edit(model_);
    // storeSwitch() reports whether the bytes differed, so an unchanged control does not mark the
    // edit.
    if (sensor_screens::storeSwitch(model_.menuLeftSwitch, previousBox->source))
        edit.markChanged();
    if (sensor_screens::storeSwitch(model_.menuRightSwitch, nextBox->source))
        edit.markChanged();
    const int selected = topBarBox->selected;
    // Has to return before the cast below, where -1 would become index 65535.
    if (selected < 0) {
        edit.set(model_.clockSensorId, 0);
        edit.set(model_.clockParam, 0);
        edit.set(model_.clockType, NoChoiceType);
        return;
    }
    const TimerTelemList& item = items_[uint16_t(selected)];
    edit.set(model_.clockSensorId, int32_t(item.itemId));
    edit.set(model_.clockParam, uint8_t(item.itemParam));
    edit.set(model_.clockType, item.type());
}

bool MainScreenForm::handleEvent(int event, int repeat)
{
    // The base form goes first, so the focused widget can use a key before it closes the form.
    if (Form::handleEvent(event, repeat))
        return true;
    return closeOnOkOrEsc(event);
}
