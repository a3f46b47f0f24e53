/*
 * Gives a model control sources in several places and checks that buildControlUsageList reports
 * them with the right labels, in the right order and with pointers to the right settings. The
 * labels helper flattens the list to strings, so one comparison covers order, text and count.
 */
#include "model/ControlUsageList.h"

#include "model/Model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> labels(const ControlUsageList& list)
{
    std::vector<std::string> out;
    for (const ControlUsage& usage : list)
        out.push_back(usage.label.c_str());
    return out;
}

TEST(ControlUsageListTest, ListsEveryAssignedSourceWithItsSettingInOrder)
{
    auto model = std::make_unique<Model>();
    ModelFunction ailerons(FunctionId::Ailerons);
    ailerons.label = "Ailerons";
    ailerons.control.assignProportional(0, 1);
    ASSERT_EQ(model->addFunction(ailerons), 0);
    ModelFunction throttle(FunctionId::Throttle);
    throttle.label = "Throttle";
    ASSERT_EQ(model->addFunction(throttle), 0); // no control: left out
    model->autotrimSwitch.assignInput(9, 12, 0);
    Timer timer;
    timer.label = "Flight";
    timer.startSwitch.assignInput(10, 13, 0);
    ASSERT_EQ(model->addTimer(timer), 0);
    model->flightModes[0].label = "Normal";
    model->flightModes[0].modeSwitch.assignInput(11, 14, 0);
    model->flightModes[0].gyro[4].assignInput(12, 15, 0);
    model->flightModes[0].functionSpecs[0].drSwitch.assignInput(13, 16, 0);

    const auto list = buildControlUsageList(*model);
    ASSERT_TRUE(list);
    // The auto-trim switch comes first although the ailerons got their control earlier: the order
    // is the builder's own, not that of the assignments.
    EXPECT_EQ(labels(*list),
              (std::vector<std::string>{"Auto-Trim switch", "Function|Ailerons",
                                        "T01|Flight (Timer)", "Flight Modes| Normal",
                                        "Gyro sens. 2|2", "Dual Rate/Exponential|Ailerons"}));
    // Items point at the model's own settings, not at the locals copied in above, so the model
    // must outlive any use of them.
    EXPECT_EQ((*list)[1].item, &model->findFunction(FunctionId::Ailerons)->control);
    EXPECT_EQ((*list)[4].item, &model->flightModes[0].gyro[4]);
}

} // namespace
