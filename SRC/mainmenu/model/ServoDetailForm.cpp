/*
 * Offers a list of display values and stores the chosen one in three clock fields of the model.
 * buildEntries() fills names_ and items_ in step, so one index serves for both the label and its
 * entry. The binding reads the current choice through chosenEntry() and writes a new one through
 * choose(), which leaves the keys nothing to do but close the screen.
 */
#include "mainmenu/model/ServoDetailForm.h"

#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/TelemetryItemList.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/model/ServoSetupForm.h"
#include "model/record/Model.h"
#include "platform/Locale.h"
#include "platform/String.h"

namespace {

constexpr int16_t SpacerHeight = 8;
// Type stored with zero id and parameter when the chosen index lies outside the list.
constexpr uint8_t NoChoiceType = 2;

// The fixed entries: name text and the built-in value's number.
struct FixedEntry
{
    TextId text;
    uint8_t param;
};
constexpr FixedEntry FixedItems[ServoDetailForm::FixedEntries] = {
    {TextId::DefaultDisplayClock, 0}, // the display clock
    {TextId::VoltageRx, 4},           // receiver voltage
    {TextId::Antenna, 2},             // antenna
    {TextId::ModelTime, 10}           // model time
};

} // namespace

ServoDetailForm::ServoDetailForm(ServoSetupForm& owner) : model_(owner.model())
{
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    setTitle(&appLocale().text(TextId::ServoSetup));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    // Fills the lists before the selector is created on them and before the binding looks up the
    // model's entry.
    buildEntries();

    addChild(new Spacer(-1, SpacerHeight));
    Row* caption = new Row();
    caption->flags &= ~FlagEnabled;
    caption->addChild(new Lbel(appLocale().text(TextId::TelemetryDisplayedAtClock).c_str(), 0, 0,
                               fontForRole(1)));
    addChild(caption);
    Row* row = new Row();
    choice_ = new OptionSelector(&items_, &names_, fontForRole(0), false);
    bindModelField(
        static_cast<Selectbox&>(*choice_), *model_,
        [this](const Model& model) { return chosenEntry(model); },
        [this](Model& model, int chosen) { choose(model, chosen); });
    row->addChild(choice_);
    addChild(row);
}

ServoDetailForm::~ServoDetailForm()
{
    clear(); // the choice box borrows the names
    // names_ holds plain pointers, so the strings must be freed one by one, and only after the box
    // that uses them is gone.
    for (String* name : names_)
        delete name;
}

void ServoDetailForm::buildEntries()
{
    for (const FixedEntry& fixed : FixedItems) {
        auto* name = new String(appLocale().text(fixed.text));
        TimerTelemList item;
        item.kind = TimerTelemList::TypeBuiltinTile;
        item.itemParam = fixed.param;
        if (names_.append(name) != 0 || items_.append(item) != 0) {
            delete name;
            return;
        }
    }
    // Telemetry entries follow the fixed ones, which keeps the display clock at index 0, the
    // fallback of chosenEntry().
    buildTelemetryItemList(*model_, names_, items_, TelemetryListFlags);
}

int ServoDetailForm::chosenEntry(const Model& model) const
{
    int chosen = 0;
    for (int j = 0; j < items_.count(); ++j) {
        const TimerTelemList& item = items_[static_cast<uint16_t>(j)];
        // All three fields must agree, since a parameter alone does not identify an entry. Without
        // a match the box shows entry 0 while the model keeps its values.
        if (item.itemId == model.clockSensorId && item.itemParam == model.clockParam &&
            item.type() == model.clockType)
            chosen = j;
    }
    return chosen;
}

void ServoDetailForm::choose(Model& model, int chosen) const
{
    // The range is tested before items_ is read. As an example, index 1 is the receiver voltage
    // and stores parameter 4.
    if (chosen < 0 || chosen >= items_.count()) {
        model.clockSensorId = 0;
        model.clockParam = 0;
        model.clockType = NoChoiceType;
    } else {
        const TimerTelemList& item = items_[static_cast<uint16_t>(chosen)];
        model.clockSensorId = item.itemId;
        model.clockParam = item.itemParam;
        model.clockType = item.type();
    }
}

bool ServoDetailForm::handleEvent(int event, int repeat)
{
    // The base form gets the key first, so a key it uses does not close the screen.
    if (Form::handleEvent(event, repeat))
        return true;
    if (event != KEY_5 && event != KEY_ESC)
        return false;
    closeForm();
    return true;
}
