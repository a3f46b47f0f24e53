/*
 * Assigns switches in many places of a model and checks the list that controlUsageList() builds
 * from them. An entry pairs a pointer to the switch item inside the model with a label that says
 * where it is used. The tests compare the whole list, so the order of the entries counts as well
 * as their content.
 */
#include "model/record/ControlUsageList.h"
#include "model/record/Model.h"
#include "platform/Locale.h"
#include "platform/Vector.h"
#include "support/UiText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int16_t U1 = FunctionId::FirstUser;

// Marks the item as assigned. The caller passes a different slot for each switch, so no two of
// them are the same input.
void assignSwitch(SwitchItem& item, uint8_t slot)
{
    item.assignInput(slot, static_cast<int16_t>(slot + 1), 4000);
}

class ControlUsageListTest : public ::testing::Test
{
protected:
    // The labels are copied because the list ends with this function. The pointers lead into the
    // model and hold as long as its items stay in place.
    std::vector<std::pair<const SwitchItem*, std::string>> usage()
    {
        Vector<ControlUsage> list;
        EXPECT_EQ(model.controlUsageList(list), 0);
        std::vector<std::pair<const SwitchItem*, std::string>> out;
        for (const ControlUsage& entry : list)
            out.emplace_back(entry.item, entry.label.c_str());
        return out;
    }

    Model model;
};

TEST_F(ControlUsageListTest, ANewModelAssignsNoControl)
{
    EXPECT_TRUE(usage().empty());
}

TEST_F(ControlUsageListTest, AssignedControlsInListOrderWithTwoColumnLabels)
{
    // The function, flight mode and timer are local copies, so they are assigned before being
    // added; the expected pointers refer to the model's own items.
    ModelFunction function(U1);
    function.label.assign("Flaps");
    assignSwitch(function.control, 4);
    ASSERT_EQ(model.addFunction(function), 0);
    FlightMode mode;
    mode.label.assign("Speed");
    assignSwitch(mode.modeSwitch, 9);
    assignSwitch(mode.gyro[5], 10);
    ASSERT_EQ(model.addFlightMode(mode), 0);
    Timer timer;
    timer.label.assign("Flight");
    assignSwitch(timer.resetSwitch, 11);
    ASSERT_EQ(model.addTimer(timer), 0);
    assignSwitch(model.logicSwitch(2)->switch2, 12);
    assignSwitch(model.alarms[0].alarmSwitch, 13);
    assignSwitch(model.rcSwitchControl, 8);
    assignSwitch(model.flightModes[1].functionSpecs[0].drSwitch, 14);

    // The order is that of the list, not of the assignments above: the RC switch is assigned late
    // but comes first. A "|" separates the two columns, and indexes are shown counted from 1, so
    // timers[0] is T01 and logic switch 2 is L3.
    const std::vector<std::pair<const SwitchItem*, std::string>> expected = {
        {&model.rcSwitchControl, "RC Switch"},
        {&model.findFunction(U1)->control, uiText(TextId::Function) + "|Flaps"},
        {&model.timers[0].resetSwitch, "T01|Flight (" + uiText(TextId::ResetSwitch) + ")"},
        {&model.alarms[0].alarmSwitch, uiText(TextId::Alarm) + "1|" + model.alarms[0].file},
        {&model.logicSwitch(2)->switch2,
         "L3|2 " + std::string(model.logicSwitch(2)->label.c_str())},
        {&model.flightModes[1].modeSwitch, uiText(TextId::FlightModes) + "| Speed"},
        {&model.flightModes[1].gyro[5], uiText(TextId::GyroSens) + " 2|3"},
        {&model.flightModes[1].functionSpecs[0].drSwitch,
         uiText(TextId::DualRateExponential) + "|Flaps"},
    };
    EXPECT_EQ(usage(), expected);
}

} // namespace
