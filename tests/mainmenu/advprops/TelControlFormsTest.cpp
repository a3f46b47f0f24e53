/*
 * Drives the list and editor forms for telemetry controls against a live model, with a stub in
 * place of a real receiver. A control's settings go into the model, the logic switch update turns
 * the stub's voltage into an output, and the next form update shows that output as text or an
 * icon. In the other direction, the editor's boxes write straight into the same control, which is
 * then saved and loaded to prove that the settings persist. The forms and the checks share the one
 * global model, so a test prepares its controls before it builds a form.
 */
#include "mainmenu/advprops/AdvPropsTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/advprops/TelControlEditForm.h"
#include "mainmenu/advprops/TelControlForm.h"
#include "model/record/ModelEdit.h"
#include "model/telemetry/TelemetryControlRuntime.h"
#include "support/FormAs.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

namespace {

// Receiver 1 connected with a voltage and no sensors.
class ReceiverOnly : public TelemetryControlInputs
{
public:
    // No sample for any sensor, so a control that relies on one has to fall back to its default
    // value.
    bool telemetryValue(uint32_t, uint8_t, TelemetrySample*) override { return false; }
    bool receiverConnected() override { return true; }
    int32_t receiverVoltage() override { return voltage; }
    int8_t antennaSignal(int) override { return 0; }
    int8_t linkQuality() override { return 0; }
    int signalLevel(uint8_t) override { return 0; }
    int32_t voltage = 0;
};

class TelControlFormsTest : public AdvPropsFixture
{
protected:
    // Returns a reference into the running model, so a check made after an edit in the form sees
    // the new value without fetching the control again.
    static TelemetryControl& item(int i) { return model().telemetryControls[uint16_t(i)]; }
    static std::unique_ptr<TelControlEditForm> editor(int index)
    {
        return formAs<TelControlEditForm>(FormTable::create(form_key::TelControlEdit, index));
    }
    // The outputs change only in here: setting receiver.voltage has no effect on a form until a
    // tick has run and the form has been updated. Each tick has its own ModelEdit, which ends
    // before the next one starts.
    void runTicks(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            ModelEdit edit(model());
            model().updateLogicSwitches(20, receiver);
        }
    }
    // Finds the editor's entry for a sensor and parameter, or -1 if it is not offered. The type is
    // compared too, because an entry of another type may carry the same two numbers.
    static int entryOf(TelControlEditForm& form, uint32_t sensorId, uint8_t param)
    {
        for (int entry = 0; entry < form.sensorCount(); ++entry) {
            const TimerTelemList& choice = form.sensorEntry(entry);
            if (uint32_t(choice.itemId) == sensorId && choice.itemParam == param &&
                choice.type() == TimerTelemList::TypeTelemetry)
                return entry;
        }
        return -1;
    }
    // Selects the entry and then runs the box's handler, through which the form takes over the
    // choice.
    static void choose(Selectbox* box, int index)
    {
        box->select(index);
        box->notifyHandler();
    }
    // A proportional control on the receiver voltage, 4.5 .. 6.0 .. 8.4 V.
    static void voltageControl(int i)
    {
        // With two decimals the raw values are hundredths: 450 stands for 4.50 V. The last number
        // in the range is the smoothing, here off.
        item(i).flags = TelemetryControl::FlagEnabled | TelemetryControl::FlagProportional;
        item(i).param = ReceiverParamVoltage;
        item(i).decimals = 2;
        item(i).data.proportional = {450, 600, 840, 0};
    }

    ReceiverOnly receiver;
};

} // namespace

TEST_F(TelControlFormsTest, ListOpensFromTheTableAndTheEditorClosesWithoutAControl)
{
    EXPECT_TRUE(opensAndClosesWithOk(form_key::TelControl));
    // A fallback that ends the modal pushForm() below if the editor stays open. The clock would
    // then stand about 3000 ms after the start, and the 500 ms check would fail.
    harness->closeEverythingAt(harness->clock.now + 3000);
    const int64_t start = harness->clock.now;
    // Count is one past the last valid index, so the editor has no control to show.
    harness->manager.pushForm(FormTable::create(form_key::TelControlEdit, TelemetryControl::Count),
                              true);
    EXPECT_LT(harness->clock.now, start + 500) << "no control 17: closed at once";
}

TEST_F(TelControlFormsTest, ListValueFollowsTheReceiverVoltage)
{
    voltageControl(0);
    item(1).flags = TelemetryControl::FlagEnabled;
    item(1).defaultValue = -100; // no sensor: the default
    TelControlForm form;
    EXPECT_STREQ(form.texts[0]->text.c_str(), ("[" + uiText(TextId::Proportional) + "]").c_str());
    EXPECT_STREQ(form.texts[1]->text.c_str(), ("[" + uiText(TextId::Switch) + "]").c_str());
    EXPECT_STREQ(form.texts[2]->text.c_str(), "");

    struct Step
    {
        int32_t voltage;
        const char* shown;
    } steps[] = {{525, " -50%"}, {600, "   0%"}, {900, " 100%"}, {450, "-100%"}};
    // Each half of the range is scaled on its own around the centre of 600. 525 lies 75 below it,
    // half of the 150 down to 450, which gives -50%. 900 is above the upper limit of 840 and is
    // held at 100%.
    for (const Step& s : steps) {
        receiver.voltage = s.voltage;
        runTicks(1);
        EXPECT_TRUE(form.update(TelControlForm::UpdatePeriodMs));
        EXPECT_STREQ(form.values[0].label->text.c_str(), s.shown) << s.voltage;
    }
    // A switch shows an icon instead of a percentage, here the cross for its default of -100.
    // Control 2 is not enabled and shows neither.
    EXPECT_TRUE(form.values[1].icon->isVisible());
    EXPECT_EQ(form.values[1].icon->icon, &builtinIcon(BuiltinIcon::Cross));
    EXPECT_FALSE(form.values[2].label->isVisible() || form.values[2].icon->isVisible());
}

TEST_F(TelControlFormsTest, EditorTakesTheSensorAndKeepsTheRangeInOrder)
{
    auto form = editor(2);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->childAt(TelControlEditForm::RowRange)->isVisible()) << "disabled";
    // Enabling sets just the one flag, and without the proportional flag the control counts as a
    // switch. The range row therefore stays hidden while the condition row appears.
    form->head.enabledBox->handleEvent(KEY_ENTER, 0);
    EXPECT_EQ(item(2).flags, TelemetryControl::FlagEnabled);
    EXPECT_FALSE(form->childAt(TelControlEditForm::RowRange)->isVisible()) << "a switch";
    EXPECT_TRUE(form->childAt(TelControlEditForm::RowCondition)->isVisible());

    // Receiver values are listed under sensor ID 0. The check below rejects a missing entry (-1)
    // as well as entry 0.
    const int voltage = entryOf(*form, 0, ReceiverParamVoltage);
    ASSERT_GT(voltage, 0);
    // Choosing the sensor also sets the decimals and the unit shown beside the condition.
    choose(form->sensorBox, voltage);
    EXPECT_EQ(item(2).param, ReceiverParamVoltage);
    EXPECT_EQ(item(2).decimals, 2);
    EXPECT_STREQ(form->conditionUnit->text.c_str(), uiText(TextId::V).c_str());

    choose(form->typeBox, 1);
    EXPECT_TRUE(item(2).flags & TelemetryControl::FlagProportional);
    EXPECT_TRUE(form->childAt(TelControlEditForm::RowRange)->isVisible());
    EXPECT_FALSE(form->childAt(TelControlEditForm::RowDuration)->isVisible());
    // A reference, so the checks in the loop below read what each edit has just stored.
    const TelemetryProportional& range = item(2).data.proportional;
    EXPECT_EQ(int(range.lowerValue), 450) << "the prepared voltage range";
    EXPECT_EQ(int(range.middleValue), 600);
    EXPECT_EQ(int(range.upperValue), 840);
    EXPECT_EQ(form->limitBoxes[0]->decimals(), 2);

    // A limit that passes its neighbours pushes them along, so that lower <= centre <= upper holds
    // after every edit. The rows build on each other: from 450/600/840 a minimum of 700 lifts the
    // centre to 700, a maximum of 500 pulls all three down to 500, and a centre of 900 lifts only
    // the maximum.
    struct Edit
    {
        int limit;
        int32_t value;
        int32_t low, centre, high;
    } edits[] = {
        {TelControlEditForm::LimitMin, 700, 700, 700, 840},
        {TelControlEditForm::LimitMax, 500, 500, 500, 500},
        {TelControlEditForm::LimitCentre, 900, 500, 900, 900},
    };
    for (const Edit& e : edits) {
        form->limitBoxes[e.limit]->setValue(e.value, false);
        EXPECT_EQ(int(range.lowerValue), e.low);
        EXPECT_EQ(int(range.middleValue), e.centre);
        EXPECT_EQ(int(range.upperValue), e.high);
    }
    // 12 is above the largest smoothing and is stored as 10.
    form->filteringBox->setValue(12, false);
    EXPECT_EQ(int(range.smoothing), 10);
    form->defaultBox->setValue(-40, false);
    EXPECT_EQ(item(2).defaultValue, -40);
    form->head.labelBox->text.assign("Rx volt");
    form->head.labelBox->notifyHandler();

    auto loaded = savedAndLoaded();
    const TelemetryControl& back = loaded->telemetryControls[2];
    EXPECT_STREQ(back.label.c_str(), "Rx volt");
    EXPECT_EQ(back.flags, TelemetryControl::FlagEnabled | TelemetryControl::FlagProportional);
    EXPECT_EQ(back.param, ReceiverParamVoltage);
    EXPECT_EQ(back.decimals, 2);
    EXPECT_EQ(int(back.data.proportional.middleValue), 900);
    EXPECT_EQ(int(back.data.proportional.smoothing), 10);
    EXPECT_EQ(back.defaultValue, -40);
}

TEST_F(TelControlFormsTest, EditorStoresTheSwitchSettingsAndShowsTheLiveValue)
{
    item(4).flags = TelemetryControl::FlagEnabled;
    item(4).param = ReceiverParamVoltage;
    item(4).decimals = 2;
    auto form = editor(4);
    // The control is a switch, yet the hidden range boxes are already filled, so a later change to
    // proportional starts from usable limits.
    EXPECT_EQ(form->limitBoxes[0]->value, 450) << "range prepared for a change of kind";
    choose(form->modeBox, 1);
    form->valueBox->setValue(500, false);
    form->hysteresisBox->setValue(10, false);
    form->delayBox->setValue(300, false);
    const TelemetryTwoState& data = item(4).data.twoState;
    EXPECT_EQ(int(data.compareMode), 1);
    EXPECT_EQ(int(data.threshold), 500);
    EXPECT_EQ(int(data.hysteresis), 10);
    EXPECT_EQ(int(data.delay), 250) << "25.0 s at most";

    receiver.voltage = 520; // 5.2 V > 5.0 + 0.1
    runTicks(1);
    // The live label is refreshed by update(), not by the tick itself.
    form->update(TelControlEditForm::UpdatePeriodMs);
    EXPECT_STREQ(form->liveLabel->text.c_str(), "( 100)");
    auto loaded = savedAndLoaded();
    EXPECT_EQ(int(loaded->telemetryControls[4].data.twoState.delay), 250);
    EXPECT_EQ(int(loaded->telemetryControls[4].data.twoState.threshold), 500);
}

TEST_F(TelControlFormsTest, LookRight)
{
    voltageControl(0);
    item(0).label.assign("Voltage");
    item(1).flags = TelemetryControl::FlagEnabled;
    // The outputs are written directly instead of being computed by ticks, which keeps the painted
    // values fixed.
    model().runtime.telemetryControls[0].output = 1000;
    model().runtime.telemetryControls[1].output = 4000;
    {
        TelControlForm list;
        paintScreen(list, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("telemetry_controls"));
    }
    auto proportional = editor(0);
    paintScreen(*proportional, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("telemetry_control_proportional"));
    // Set only after the list has been painted, because the list's golden image shows control 1
    // without these settings.
    item(1).param = ReceiverParamQuality;
    item(1).data.twoState = {15, 0, 30, 5};
    auto twoState = editor(1);
    paintScreen(*twoState, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("telemetry_control_switch"));
}
