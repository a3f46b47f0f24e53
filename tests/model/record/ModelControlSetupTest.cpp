/*
 * Checks the switching thresholds and positions of a model's control setups, first in a newly
 * appended record and then after reading a "Controls" section from JSON text. The section names
 * controls by id, so the ids are looked up in the application's own control list, and an entry
 * with an id that is not accepted leaves no record behind.
 */
#include "model/record/ModelControlSetup.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A model's control setups: their initial values and what the "Controls"
// section of a model file sets in them.
namespace {

int16_t firstControlOfType(int32_t type)
{
    for (const PhysicalControl& control : appConfig().controls.controls) {
        if (control.type == type)
            return control.id;
    }
    // ASSERT macros return without a value and cannot be used in a function that returns one. The
    // failure is therefore recorded and the test goes on with id 0.
    ADD_FAILURE() << "no control of type " << type;
    return 0;
}

TEST(ModelControlSetupTest, NewRecordsHaveTheSwitchingThresholdsOnly)
{
    Model model;
    ASSERT_EQ(model.controlSetups.append(ModelControlSetup()), 0);
    const ModelControlSetup& grown = model.controlSetups[0];
    // The unary plus makes a promoted copy: EXPECT_EQ gets a temporary instead of a reference to
    // the field, and a byte prints as a number rather than a character.
    EXPECT_EQ(+grown.conType, 0);
    EXPECT_EQ(+grown.reqPos, 0);
    EXPECT_EQ(+grown.buttMem, 0);
    EXPECT_EQ(+grown.swOn, 3000);
    EXPECT_EQ(+grown.swOff, -3000);
}

TEST(ModelControlSetupTest, ControlsSectionClampsThresholdsAndPositions)
{
    const int16_t stick = firstControlOfType(PhysicalControl::TypeStick);
    const int16_t lever = firstControlOfType(PhysicalControl::TypeLever);
    const auto item = [](int16_t id, const char* members) {
        return "{\"ID\":" + std::to_string(id) + "," + members + "}";
    };
    auto model = std::make_unique<Model>();
    ASSERT_EQ(readText(*model,
                       R"({"Controls":{"Type":"Controls","Data":[)" +
                           item(stick, R"("Sw-On":5000,"Sw-Off":-5000,"Con-Type":9,"Req-Pos":-2)") +
                           "," + item(lever, R"("Sw-On":1000,"Req-Pos":9)") + "," +
                           item(9999, R"("Sw-On":1)") + "]}}"),
              0);
    // Three entries are read but id 9999 yields no setup. In the first, thresholds of 5000 and
    // -5000 are limited to 4000 and -4000 and position -2 becomes 0, while type 9 is taken as it
    // is. In the second, position 9 is limited to 3.
    ASSERT_EQ(model->controlSetups.count(), 2);
    const ModelControlSetup& first = model->controlSetups[0];
    EXPECT_EQ(+first.id, stick);
    EXPECT_EQ(+first.conType, 9);
    EXPECT_EQ(+first.swOn, 4000);
    EXPECT_EQ(+first.swOff, -4000);
    EXPECT_EQ(+first.reqPos, 0);
    const ModelControlSetup& second = model->controlSetups[1];
    EXPECT_EQ(+second.swOn, 3000); // only one threshold given: both kept
    EXPECT_EQ(+second.swOff, -3000);
    EXPECT_EQ(+second.reqPos, 3);
}

} // namespace
