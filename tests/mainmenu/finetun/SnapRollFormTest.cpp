/*
 * Runs the snap roll screen against the fixture's model and checks what it shows and what it
 * writes into the flight modes' snapRoll records. Some tests build the form on the stack and call
 * update and the handlers themselves; others run it in the loop, where a script presses keys and
 * closes it. Edits go to the active flight mode or, with OptGlobalSnapRoll set, to all three
 * modes. The option therefore has to be set before an edit whose reach is being tested.
 */
#include "mainmenu/finetun/HeliTuningTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/finetun/HeliTuningIcons.h"
#include "mainmenu/finetun/SnapRollForm.h"
#include "model/record/ModelEdit.h"
#include "model/tick/ModelTypeMixers.h"
#include "support/GoldenImage.h"

namespace {

// An aeroplane with a normal tail, ailerons, elevator and rudder, three
// flight modes.
class SnapRollFormTest : public HeliTuningFixture
{
protected:
    void SetUp() override
    {
        HeliTuningFixture::SetUp();
        model().modelType = Model::TypeAircraft;
        model().tailType = TailType::Normal;
        addFunctions({{FunctionId::Ailerons, "Querruder"}, {FunctionId::Elevator, "Hoehe"}});
        addFlightModes(3);
        // Cleared last, after the calls above have altered the model, so that a later value of 1
        // comes from the test itself.
        model().modified = 0;
    }
    static SnapRoll& snap(int mode) { return model().flightModes[mode].snapRoll; }
};

// A screen that does not serve the model closes by itself within the first 100 ms, while one that
// does is still open then. The last case keeps a valid tail on a helicopter, which shows that the
// tail alone is not enough.
TEST_F(SnapRollFormTest, OpensForAeroplanesWithATailItServes)
{
    const struct
    {
        int32_t type;
        int32_t tail;
        bool opens;
    } cases[] = {{Model::TypeAircraft, TailType::Normal, true},
                 {Model::TypeAircraft, TailType::Ailevator, true},
                 {Model::TypeAircraft, TailType::Normal2H2V, true},
                 {Model::TypeAircraft, TailType::VTail, false},
                 {Model::TypeAircraft, TailType::Elevon, false},
                 {Model::TypeHelicopter, TailType::Normal, false}};
    for (const auto& c : cases) {
        model().modelType = c.type;
        model().tailType = c.tail;
        // A new harness for each case, so that the closing time does not build on the run before.
        harness = std::make_unique<LoopHarness>();
        auto* form = new SnapRollForm;
        const int64_t closed = runScreen<SnapRollForm>(form, [](SnapRollForm&) {});
        EXPECT_EQ(closed < 100, !c.opens) << c.type << " tail " << c.tail;
    }
}

// Works on flight mode 1 first with separate modes, then switches to global and changes one rudder
// value. That single edit has to carry along the values stored earlier, not just the field that
// changed.
TEST_F(SnapRollFormTest, EditsStoreTheWholeRecord)
{
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalSnapRoll, false);
    }
    // Set before the form exists and different from 0, so that a form writing to mode 0 by mistake
    // would fail the checks on snap(1) below.
    model().runtime.activeFlightMode = 1;
    SnapRollForm form;
    form.update(SnapRollForm::UpdateMs);
    // SetUp adds functions for ailerons and elevator but none for the rudder, so one title comes
    // from the model and the other from the form.
    EXPECT_STREQ(static_cast<Lbel*>(form.childAt(4)->childAt(0))->text.c_str(), "Querruder");
    EXPECT_STREQ(static_cast<Lbel*>(form.childAt(6)->childAt(0))->text.c_str(), "Rudder")
        << "built-in name without a rudder function";

    form.modeBox()->select(SnapRoll::ModeSingle);
    // select is followed by an explicit handler call, which stands in for the user's confirmation
    // and makes the form store the mode and show or hide the switch.
    form.modeBox()->notifyHandler();
    EXPECT_EQ(snap(1).mode, SnapRoll::ModeSingle);
    EXPECT_FALSE(form.masterSwitchBox()->isVisible());
    EXPECT_FALSE(form.masterSwitchLabel()->isVisible());
    form.modeBox()->select(SnapRoll::ModeMaster);
    form.modeBox()->notifyHandler();
    EXPECT_TRUE(form.masterSwitchBox()->isVisible());

    // Delays count tenths of a second: 100 is stored as it is, 150 is cut to 100. The rate of -125
    // lies within its own wider range and is kept.
    form.delayPosBox(2)->setValue(100, false);
    form.delayNegBox(3)->setValue(150, false);
    form.aileronBox(0)->setValue(-125, false);
    EXPECT_EQ(snap(1).delayPos[2], 100) << "10.0 s";
    EXPECT_EQ(snap(1).delayNeg[3], 100) << "at most 10.0 s";
    EXPECT_EQ(snap(1).aileron[0], -125);
    EXPECT_EQ(snap(0).aileron[0], 100) << "separate flight modes";
    // Stays at 1 after several edits, so it works as a flag and does not count changes.
    EXPECT_EQ(model().modified, 1);

    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalSnapRoll, true);
    }
    // Mode 0 still has 100 in aileron[0] at this point. It can reach -125 only if the rudder edit
    // copies the complete record of mode 1.
    form.rudderBox(3)->setValue(-60, false);
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(snap(mode).rudder[3], -60) << mode;
        EXPECT_EQ(snap(mode).aileron[0], -125) << "the whole record, mode " << mode;
    }
}

TEST_F(SnapRollFormTest, GlobalAfterAskingAndSavedWithTheModel)
{
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalSnapRoll, false);
    }
    auto* form = new SnapRollForm;
    runScreen<SnapRollForm>(form, [&](SnapRollForm& f) {
        f.elevatorBox(1)->setValue(33, false);
        // KEY_1 turns the question down, so the option stays off and mode 2 keeps its 100. KEY_5
        // below accepts, and the 33 entered before the question then reaches mode 2.
        pressScope(*f.scopeButton(), KEY_1);
        EXPECT_FALSE(model().globalOption(Model::OptGlobalSnapRoll));
        EXPECT_EQ(snap(2).elevator[1], 100);
        pressScope(*f.scopeButton(), KEY_5);
        EXPECT_TRUE(model().globalOption(Model::OptGlobalSnapRoll));
        EXPECT_EQ(snap(2).elevator[1], 33);
        closeForm();
    });
    // Reads the model back from its saved form, so both the copied value and the option must have
    // been stored, not just held in memory.
    const std::unique_ptr<Model> copy = reloaded();
    EXPECT_EQ(copy->flightModes[2].snapRoll.elevator[1], 33);
    EXPECT_TRUE(copy->globalOption(Model::OptGlobalSnapRoll));
}

TEST_F(SnapRollFormTest, SoftKeyShowsTheRunningSnap)
{
    SnapRollForm form;
    form.update(SnapRollForm::UpdateMs);
    EXPECT_EQ(form.softKeys[0].icon(), &builtinIcon(BuiltinIcon::Dec));
    // The runtime values are written by hand in place of a model tick. The form picks them up at
    // its next update, so the icon check has to follow that call.
    model().runtime.snapRollDirection = 3;
    model().runtime.snapRollValue = 1200;
    form.update(SnapRollForm::UpdateMs);
    EXPECT_EQ(form.softKeys[0].icon(), &snapDirectionIcon(3));
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("snap_roll"));
}

} // namespace
