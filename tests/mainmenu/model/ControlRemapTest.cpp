/*
 * Applies lists of control moves to a small model and checks that functions, switches, trims and
 * required positions follow their control. The fixture sets up two stick functions and two flight
 * modes with distinct trim values, so a trim that lands in the wrong slot or mode is noticed.
 * Tests go through apply, which gathers the control usage, opens an edit and runs the moves; a
 * move is a pair of old and new control id, where 0 means no control.
 */
#include "mainmenu/model/ControlRemap.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ControlRemapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addStickFunction(FunctionId::Ailerons, 1);
        addStickFunction(FunctionId::Elevator, 2);
        // A new model already has one flight mode; this adds the second, so the loop below covers
        // both.
        ASSERT_EQ(model->addFlightMode(FlightMode()), 0);
        for (int m = 0; m < 2; ++m) {
            setTrim(m, 0, FunctionId::Ailerons, 11);
            setTrim(m, 1, FunctionId::Elevator, 22);
        }
    }
    void addStickFunction(int16_t id, int16_t control)
    {
        ModelFunction function(id);
        // Input slots count from 0 and control ids from 1, so control 1 reads input 0.
        function.control.assignProportional(static_cast<uint8_t>(control - 1), control);
        ASSERT_EQ(model->addFunction(function), 0);
    }
    void setTrim(int mode, int slot, int16_t function, int8_t value)
    {
        DigitalTrim& trim = model->flightModes[mode].digitalTrims[slot];
        trim.functionId = function;
        trim.value = value;
    }
    void apply(std::initializer_list<ControlMove> moves,
               std::initializer_list<PreflightRequirement> requirements = {})
    {
        // The usage list is taken before the moves run, because it describes where the old
        // controls are used.
        Vector<ControlUsage> usage;
        model->controlUsageList(usage);
        ModelEdit edit(*model);
        applyControlMoves(edit, table, moves.begin(), static_cast<int>(moves.size()), usage,
                          requirements.begin(), static_cast<int>(requirements.size()));
        // Holds for moves from a control to itself as well, so the changed state of the edit does
        // not tell whether a setting really differs.
        EXPECT_TRUE(edit.changed());
    }
    const DigitalTrim& trim(int mode, int slot)
    {
        return model->flightModes[mode].digitalTrims[slot];
    }
    int16_t controlOf(int16_t function) { return model->findFunction(function)->control.controlId; }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    PhysicalControlTable table;
};

TEST_F(ControlRemapTest, UnchangedChoicesChangeNothing)
{
    model->flightModes[1].modeSwitch.assignInput(9, 10, 1000);
    // Moves to the same control must keep the threshold and trims, while the requirement is still
    // entered in the table.
    apply({{1, 1}, {2, 2}, {10, 10}}, {{10, 1}});
    EXPECT_EQ(controlOf(FunctionId::Ailerons), 1);
    EXPECT_EQ(model->flightModes[1].modeSwitch.controlId, 10);
    EXPECT_EQ(model->flightModes[1].modeSwitch.threshold, 1000);
    EXPECT_EQ(trim(1, 0).value, 11);
    EXPECT_EQ(trim(1, 1).value, 22);
    EXPECT_EQ(table.find(10, nullptr)->requiredPosition(), 1);
}

TEST_F(ControlRemapTest, ExchangedSticksTakeTheirTrimsAlongInEveryFlightMode)
{
    // Both moves refer to the state before the change. Done one after the other, 1 to 2 and then 2
    // to 1 would put both functions on control 1.
    apply({{1, 2}, {2, 1}});
    EXPECT_EQ(controlOf(FunctionId::Ailerons), 2);
    EXPECT_EQ(controlOf(FunctionId::Elevator), 1);
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(trim(m, 1).functionId, FunctionId::Ailerons) << m;
        EXPECT_EQ(trim(m, 1).value, 11);
        EXPECT_EQ(trim(m, 0).functionId, FunctionId::Elevator) << m;
        EXPECT_EQ(trim(m, 0).value, 22);
    }
}

TEST_F(ControlRemapTest, StickMovedToAFreeStickLeavesItsTrimSlotEmpty)
{
    apply({{1, 3}});
    // Stick 3 uses trim slot 3, whereas sticks 1 and 2 use slots 0 and 1, so the slot is not
    // simply the control id minus one.
    EXPECT_EQ(trim(0, 3).functionId, FunctionId::Ailerons);
    EXPECT_EQ(trim(0, 3).value, 11);
    EXPECT_EQ(trim(0, 0).functionId, 0);
    EXPECT_EQ(trim(0, 0).value, 0);
    // No test sets the step, and the emptied slot has 2 and not 0: it is reset to its initial
    // state, not filled with zeros.
    EXPECT_EQ(trim(0, 0).step, 2);
}

TEST_F(ControlRemapTest, RequirementsFollowTheirControlAndTheMountingDirection)
{
    model->foreignModelMarker = 653; // a layout that mounts control 10 reversed
    // Control 10 is reversed, so position 1 becomes 2. Control 11 loses its requirement because it
    // is moved to none, and 12 keeps its 3. The marker is cleared once the layout has been
    // converted.
    apply({{11, 0}}, {{10, 1}, {11, 2}, {12, 3}});
    EXPECT_EQ(table.find(10, nullptr)->requiredPosition(), 2);
    EXPECT_EQ(table.find(11, nullptr)->requiredPosition(), 0);
    EXPECT_EQ(table.find(12, nullptr)->requiredPosition(), 3);
    EXPECT_EQ(model->foreignModelMarker, 0);
}

TEST_F(ControlRemapTest, NoControlChosenLeavesTheSettingsWithoutControl)
{
    model->throttleCutSwitch.assignInput(10, 11, 0);
    apply({{11, 0}});
    EXPECT_FALSE(model->throttleCutSwitch.isAssigned());
}

TEST_F(ControlRemapTest, RecordedLayoutKeepsTheNewRequirements)
{
    ModelControlSetup setup;
    setup.id = 10;
    setup.reqPos = 1;
    model->controlSetups.append(setup);
    // The requirement names the old control 10 and ends up at 12: the existing record for 10 stays
    // with position 0, and a new record for 12 takes position 1.
    apply({{10, 12}}, {{10, 1}});
    ASSERT_EQ(model->controlSetups.count(), 2);
    EXPECT_EQ(int(model->controlSetups[0].reqPos), 0);
    EXPECT_EQ(int(model->controlSetups[1].id), 12);
    EXPECT_EQ(int(model->controlSetups[1].reqPos), 1);
}

} // namespace
