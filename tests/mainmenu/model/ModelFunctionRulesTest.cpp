/*
 * Checks which functions a model gets from its type and options, and what automatic assignment
 * does to their controls and trims. Each test sets model fields, calls ensureModelFunctions or
 * autoAssignFunctions on the fixture's model and looks at the result, mostly as a list of function
 * ids in order. The tests show how far the two calls go: the first adds what is missing and leaves
 * the user's changes alone, while the second also drops functions the model no longer allows and
 * rewrites controls and trims. Several tests change the model and call again to see the
 * difference.
 */
#include "mainmenu/model/ModelFunctionRules.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ModelFunctionRulesTest : public ::testing::Test
{
protected:
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const ModelFunction& function : model->functions)
            out.push_back(function.id);
        return out;
    }
    // Dereferences the lookup directly, so the function has to exist.
    std::string label(int16_t id) { return model->findFunction(id)->label.c_str(); }
    // The physical control that serves function `of` by default.
    int16_t defaultControl(int of)
    {
        // controlForFunction gives an index into the settings' controls, not an id; the lookup
        // turns it into the id that a function's control stores.
        return appConfig().controls.at(appConfig().controlForFunction(of))->id;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

struct TypeCase
{
    int32_t type;
    std::vector<int> expected;
};

TEST_F(ModelFunctionRulesTest, EachModelTypeGetsItsFixedFunctions)
{
    // Type 9 is none of the named types and gets the same single function as a general model.
    const TypeCase cases[] = {
        {Model::TypeAircraft, {1, 2, 3, 4}},
        {Model::TypeHelicopter, {4, 8, 9, 10, 11, 12}},
        {Model::TypeMulticopter, {1, 2, 3, 4, 37}},
        {Model::TypeGeneral, {4}},
        {9, {4}},
    };
    for (const TypeCase& c : cases) {
        model = std::make_unique<Model>();
        model->modelType = c.type;
        ensureModelFunctions(*model);
        EXPECT_EQ(ids(), c.expected) << c.type;
        // No lock may be left on the model once the call returns.
        EXPECT_FALSE(Model::isLocked());
    }
}

TEST_F(ModelFunctionRulesTest, AeroPropertiesAddFlapsAirbrakeGearAndGyros)
{
    model->wingType = 2;
    model->airbrakeServoCount = 1;
    model->gearServoCount = 2;
    {
        // The inner block ends the edit at its closing brace, before the functions are built.
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGyro1, true);
        model->setGlobalOption(Model::OptGyro3, true);
    }
    ensureModelFunctions(*model);
    // 1 to 4 are the basic functions, 5 to 7 come from the airbrake, wing and gear settings, and
    // 12 and 34 from gyros 1 and 3.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 12, 34}));
    EXPECT_EQ(label(1), "Ailerons");
    EXPECT_EQ(label(34), "Gyro sens3");
    EXPECT_EQ(model->findFunction(1)->control.controlId, defaultControl(1));

    const SwitchItem& gear = model->findFunction(FunctionId::Gear)->control;
    // Gear is operated by a switch, so it neither is proportional nor may become so, and it
    // switches at a threshold instead.
    EXPECT_FALSE(gear.hasFlag(SwitchItem::FlagProportional));
    EXPECT_FALSE(gear.hasFlag(SwitchItem::FlagProportionalAllowed));
    EXPECT_EQ(gear.threshold, 4000);
    EXPECT_FALSE(model->findFunction(34)->control.isAssigned());

    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGyro1, false);
        model->setGlobalOption(Model::OptGyro3, false);
    }
    // Tail type 5 makes automatic assignment drop functions 2 and 3, as a later test shows.
    // ensureModelFunctions leaves them and removes only the gyro functions whose options were
    // switched off.
    model->tailType = 5;
    ensureModelFunctions(*model);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "the tail stays, gyros go";
}

TEST_F(ModelFunctionRulesTest, DeletedFixedFunctionIsCreatedAgainAndExistingOnesStay)
{
    ensureModelFunctions(*model);
    model->findFunction(2)->label = "Tail";
    model->deleteFunction(1);
    // Only function 1 is missing and gets its default label again; function 2 exists and keeps the
    // changed one.
    ensureModelFunctions(*model);
    EXPECT_EQ(label(1), "Ailerons");
    EXPECT_EQ(label(2), "Tail");
}

TEST_F(ModelFunctionRulesTest, HeliAndCopterOptions)
{
    model->modelType = Model::TypeHelicopter;
    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGovernor, true);
        model->setGlobalOption(Model::OptGyro2, true);
    }
    ensureModelFunctions(*model);
    // 13 belongs to the governor and 33 to gyro 2; the other six are the fixed helicopter
    // functions.
    EXPECT_EQ(ids(), (std::vector<int>{4, 8, 9, 10, 11, 12, 13, 33}));
    EXPECT_EQ(label(10), "Pitch");
    // Pitch has no default control under its own id 10 here but shares the one of function 4.
    EXPECT_EQ(model->findFunction(10)->control.controlId, defaultControl(4));
    EXPECT_EQ(label(33), "Gyro sens2");
    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGovernor, false);
    }
    ensureModelFunctions(*model);
    EXPECT_FALSE(model->hasFunction(13));

    model = std::make_unique<Model>();
    model->modelType = Model::TypeMulticopter;
    model->gimbalMode = 2;
    ensureModelFunctions(*model);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 37, 38, 39, 40}));
    EXPECT_EQ(label(1), "Roll");
    EXPECT_EQ(label(40), "Gimbal Y");
    // Gimbal mode 2 gave functions 38 to 40; going down to mode 1 removes 40, Gimbal Y, and keeps
    // the other two.
    model->gimbalMode = 1;
    ensureModelFunctions(*model);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 37, 38, 39}));
}

TEST_F(ModelFunctionRulesTest, AutomaticAssignmentResetsControlsAndRemovesDisallowed)
{
    model->wingType = 3;
    model->gearServoCount = 1;
    ensureModelFunctions(*model);
    ModelFunction* ailerons = model->findFunction(1);
    ailerons->label = "Ail";
    ailerons->control.clear();
    // Wing, tail and gear are cut back after the functions were created, so the assignment finds
    // some that are no longer allowed. Only 1 and 4 remain; 1 keeps its changed label but gets its
    // default control in place of the cleared one.
    model->tailType = 5;
    model->wingType = 0;
    model->gearServoCount = 0;
    autoAssignFunctions(*model);
    EXPECT_EQ(ids(), (std::vector<int>{1, 4}));
    EXPECT_EQ(label(1), "Ail");
    EXPECT_EQ(model->findFunction(1)->control.controlId, defaultControl(1));
    EXPECT_TRUE(model->findFunction(1)->control.hasFlag(SwitchItem::FlagFullRange));
}

TEST_F(ModelFunctionRulesTest, AutomaticAssignmentRewritesTrimsInEveryFlightMode)
{
    ensureModelFunctions(*model);
    // The model starts with one flight mode, so three more make four.
    for (int m = 1; m < 4; ++m)
        ASSERT_EQ(model->addFlightMode(FlightMode()), 0);
    for (int m = 0; m < 4; ++m) {
        // Slot 5 lies beyond the four stick trims. Its function, value 30 and step 9 must all be
        // gone afterwards.
        DigitalTrim& trim = model->flightModes[m].digitalTrims[5];
        trim.functionId = 1;
        trim.value = 30;
        trim.step = 9;
    }
    autoAssignFunctions(*model);
    for (int m = 0; m < 4; ++m) {
        const FlightMode& mode = model->flightModes[m];
        for (int t = 0; t < 4; ++t) {
            // Each of the first four trims follows the function that its stick serves, whatever
            // that function is.
            const int index = model->functionIndexForStick(t);
            EXPECT_EQ(mode.digitalTrims[t].functionId, model->function(index)->id) << m << t;
            EXPECT_EQ(mode.digitalTrims[t].mode(),
                      model->function(index)->id == FunctionId::Throttle ? 2 : 0);
        }
        // The two slots without a stick go back to no function, value 0 and step 2.
        for (int t = 4; t < 6; ++t) {
            EXPECT_EQ(mode.digitalTrims[t].functionId, 0);
            EXPECT_EQ(mode.digitalTrims[t].value, 0);
            EXPECT_EQ(mode.digitalTrims[t].step, 2);
        }
    }
}

TEST_F(ModelFunctionRulesTest, GeneralThrottleTrimIsSingleSidedOnlyForOneDirection)
{
    model->modelType = Model::TypeGeneral;
    ensureModelFunctions(*model);
    // The throttle needs a control before a trim can be given to it.
    model->findFunction(4)->control.assignProportional(0, 1);
    const auto throttleTrimMode = [this] {
        for (const DigitalTrim& trim : model->flightModes[0].digitalTrims)
            if (trim.functionId == FunctionId::Throttle)
                return trim.mode();
        // Distinguishes a throttle without any trim from the trim modes 0 and 2 expected below.
        return -1;
    };
    model->modelFlags &= ~Model::FlagSingleMotorDirection;
    autoAssignFunctions(*model);
    EXPECT_EQ(throttleTrimMode(), 0);
    model->modelFlags |= Model::FlagSingleMotorDirection;
    autoAssignFunctions(*model);
    EXPECT_EQ(throttleTrimMode(), 2);
}

} // namespace
