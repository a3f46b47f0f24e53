/*
 * Checks how a model keeps its function list, the matching specs of the flight modes in use and
 * the runtime entries in step while functions are added, deleted, looked up and cleared. Functions
 * are ordered by functionSortKey and not by id, and a position in the function list is also the
 * position in each flight mode's spec list. An addition therefore succeeds everywhere or leaves
 * the model as it was. Adding also hands out trainer channels, which depend on the channel count
 * in the application settings, so the fixture saves and restores that count.
 */
#include "model/record/Model.h"
#include "model/system/Config.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ModelFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override { savedChannels = appConfig().channelCount; }
    void TearDown() override { appConfig().channelCount = savedChannels; }

    // Adds functions with default records; every add must succeed.
    void add(std::initializer_list<int16_t> ids)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // shorter list.
        for (int16_t id : ids) {
            ASSERT_EQ(model->addFunction(ModelFunction(id)), 0) << id;
        }
    }

    std::vector<int> functionIds() const
    {
        std::vector<int> ids;
        for (const ModelFunction& function : model->functions) {
            ids.push_back(function.id);
        }
        return ids;
    }

    std::vector<int> specIds(int mode) const
    {
        std::vector<int> ids;
        for (const FunctionSpec& spec : model->flightModes[mode].functionSpecs) {
            ids.push_back(spec.functionId);
        }
        return ids;
    }

    // Reads the channels in list order; 0 stands for an entry that got no channel.
    std::vector<int> emulatedChannels() const
    {
        std::vector<int> channels;
        for (const TrainerSwitch& emulated : model->trainerSwitches) {
            channels.push_back(emulated.channel);
        }
        return channels;
    }

    // Held by pointer so that a test can swap in a fresh model for each of its cases.
    std::unique_ptr<Model> model = std::make_unique<Model>();
    uint8_t savedChannels = 0;
};

TEST_F(ModelFunctionsTest, ListsFollowTheSortKeyInEveryFlightMode)
{
    model->flightModeCount = 2;
    add({1, 2, 3, 4, 15});
    add({14});
    EXPECT_EQ(functionIds(), (std::vector<int>{1, 2, 3, 4, 14, 15}));
    add({30});
    // Function 30 keeps its id as sort key, while 14 and 15 have the keys 128 and 129. That is why
    // 30 lands before them although its id is larger.
    const std::vector<int> expected{1, 2, 3, 4, 30, 14, 15};
    EXPECT_EQ(functionIds(), expected);
    EXPECT_EQ(specIds(0), expected);
    EXPECT_EQ(specIds(1), expected);
    EXPECT_TRUE(specIds(2).empty()); // not in use
}

TEST_F(ModelFunctionsTest, RuntimeEntriesFollowTheirFunctions)
{
    model->flightModeCount = 2;
    add({1, 4, 15});
    // Each function's output tells its id.
    for (const ModelFunction& function : model->functions)
        model->functionRuntime(function).output = function.id;
    const auto outputsMatchIds = [this] {
        for (const ModelFunction& function : model->functions) {
            const int16_t id = function.id;
            const int16_t output = model->functionRuntime(function).output;
            // An output of 0 is accepted because a newly added function starts with a default
            // entry. Any other mismatch means that an entry did not move along with its function.
            if (output != id && output != 0)
                return false;
        }
        return true;
    };

    add({30, 2}); // sorted in before 15 and 4
    EXPECT_EQ(functionIds(), (std::vector<int>{1, 2, 4, 30, 15}));
    EXPECT_TRUE(outputsMatchIds());
    EXPECT_EQ(model->functionRuntime(*model->findFunction(2)).output, 0); // new: defaults
    EXPECT_EQ(model->functionRuntime(*model->findFunction(15)).output, 15);

    model->deleteFunction(4);
    EXPECT_EQ(functionIds(), (std::vector<int>{1, 2, 30, 15}));
    EXPECT_TRUE(outputsMatchIds());
    // Four functions remain at positions 0 to 3. Position 4 held the entry of function 15 before
    // it moved down, and it must not keep the old output of 15 for the next function placed there.
    EXPECT_EQ(model->runtime.functions[4].output, 0); // the freed entry

    model->clearFunctions();
    EXPECT_EQ(model->runtime.functions[0].output, 0);
}

TEST_F(ModelFunctionsTest, FreeUserFunctionId)
{
    EXPECT_EQ(model->freeUserFunctionId(), 14);
    // The lowest free id from 14 to 29 is given out, so the gap at 16 is found before 18. Function
    // 1 lies outside this range and plays no part.
    add({1, 14, 15, 17});
    EXPECT_EQ(model->freeUserFunctionId(), 16);
    add({16});
    for (int16_t id = 18; id <= 29; ++id) {
        add({id});
    }
    EXPECT_EQ(model->freeUserFunctionId(), -1);
}

struct TrainerCase
{
    int largestChannel; // of the existing functions
    int expectedNew;
    std::vector<int> expectedEmulated;
};

TEST_F(ModelFunctionsTest, TrainerChannelsFollowTheLargestInUse)
{
    appConfig().channelCount = 24;
    // A new function gets the largest channel in use plus one, and the emulated switches get the
    // channels after that. With 20 in use the function gets 21 and the switches 22, 23 and 24,
    // then 0 as the channels run out. With 24 in use nothing is left for the function, and the
    // switches start again at 1.
    const TrainerCase cases[] = {
        {5, 6, {7, 8, 9, 10}},
        {24, 0, {1, 2, 3, 4}},
        {22, 23, {0, 0, 0, 0}}, // the next free channel reaches the count
        {20, 21, {22, 23, 24, 0}},
    };
    for (const TrainerCase& c : cases) {
        model = std::make_unique<Model>();
        add({1});
        model->functions[0].trainerChannel = static_cast<int8_t>(c.largestChannel);
        add({2});
        EXPECT_EQ(model->findFunction(2)->trainerChannel, c.expectedNew) << c.largestChannel;
        EXPECT_EQ(emulatedChannels(), c.expectedEmulated) << c.largestChannel;
    }
}

TEST_F(ModelFunctionsTest, ConsecutiveAdditionsNumberTrainerChannels)
{
    appConfig().channelCount = 24;
    add({1, 2, 3, 4, 5});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(model->functions[i].trainerChannel, i + 1);
    }
    add({6});
    EXPECT_EQ(model->findFunction(6)->trainerChannel, 6);
    EXPECT_EQ(emulatedChannels(), (std::vector<int>{7, 8, 9, 10}));
}

TEST_F(ModelFunctionsTest, AdditionsThatCannotBeReadBackAreRefused)
{
    add({1, 2});
    // 0, 43 and -1 lie outside the valid ids 1 to 42, and 2 is already in the list. The refusal
    // has to come without a trace in either list.
    const int16_t refused[] = {0, 43, -1, 2};
    for (int16_t id : refused) {
        EXPECT_EQ(model->addFunction(ModelFunction(id)), 1) << id;
        EXPECT_EQ(functionIds(), (std::vector<int>{1, 2})) << id;
        EXPECT_EQ(specIds(0), (std::vector<int>{1, 2})) << id;
    }
}

TEST_F(ModelFunctionsTest, FullListRefusesAndLeavesTheModel)
{
    for (int16_t id = 1; id <= 24; ++id) {
        add({id});
    }
    // Id 30 is valid and unused, so the refusal can only come from the list being full at 24
    // entries.
    EXPECT_EQ(model->addFunction(ModelFunction(30)), 1);
    EXPECT_EQ(model->functions.count(), 24);
    EXPECT_EQ(model->flightModes[0].functionSpecs.count(), 24);
    EXPECT_FALSE(model->hasFunction(30));
}

TEST_F(ModelFunctionsTest, FlightModeOutOfStepUndoesTheAddition)
{
    model->flightModeCount = 3;
    add({1, 2});
    // Takes the spec of function 1 out of the third mode, whose list is now one shorter than the
    // function list. Adding must fail on this mode and also leave no spec of function 3 in the
    // first two.
    model->flightModes[2].functionSpecs.removeAt(0);
    EXPECT_EQ(model->addFunction(ModelFunction(3)), 1);
    EXPECT_EQ(functionIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(specIds(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(specIds(1), (std::vector<int>{1, 2}));
}

TEST_F(ModelFunctionsTest, GyroAndGovernorGetThreePointCurves)
{
    add({FunctionId::Gyro1, FunctionId::Governor, FunctionId::Gyro3, FunctionId::Flaps});
    struct CurveCase
    {
        int16_t id;
        int32_t type;
        int8_t out0;
        int8_t out2;
    };
    // Ids 12 and 34 get outputs of -50, 0 and 50, and id 13 gets -100, 0 and 100, each over the
    // inputs -100, 0 and 100. Id 6 shows that other functions keep an empty curve of type 0.
    const CurveCase cases[] = {
        {12, 12, -50, 50}, {34, 12, -50, 50}, {13, 12, -100, 100}, {6, 0, 0, 0}};
    for (const CurveCase& c : cases) {
        int index = -1;
        ASSERT_NE(model->findFunction(c.id, &index), nullptr);
        // The index found in the function list is used directly in the spec list, which works only
        // while both have the same order.
        const Curve& curve = model->flightModes[0].functionSpecs[index].curve;
        const int32_t type = curve.type;
        EXPECT_EQ(type, c.type) << c.id;
        EXPECT_EQ(curve.pointsOut[0], c.out0) << c.id;
        EXPECT_EQ(curve.pointsOut[1], 0) << c.id;
        EXPECT_EQ(curve.pointsOut[2], c.out2) << c.id;
        EXPECT_EQ(curve.pointsIn[0], c.type == 12 ? -100 : 0) << c.id;
        EXPECT_EQ(curve.pointsIn[2], c.type == 12 ? 100 : 0) << c.id;
        EXPECT_EQ(curve.pointsIn[3], 0) << c.id;
    }
}

TEST_F(ModelFunctionsTest, Lookups)
{
    EXPECT_FALSE(model->hasFunction(1));
    // Preset to a value that is not a valid answer, to show that a failed search sets the index to
    // -1 instead of leaving it untouched.
    int index = 7;
    EXPECT_EQ(model->findFunction(1, &index), nullptr);
    EXPECT_EQ(index, -1);
    add({4, 20, 1});
    EXPECT_TRUE(model->hasFunction(20));
    EXPECT_FALSE(model->hasFunction(44));
    EXPECT_FALSE(model->hasFunction(-1));
    EXPECT_EQ(model->functionIndex(20), 2);
    EXPECT_EQ(model->functionIndex(5), -1);
    EXPECT_EQ(model->function(0)->id, 1);
    EXPECT_EQ(model->function(3), nullptr);
    EXPECT_EQ(model->function(-1), nullptr);
}

TEST_F(ModelFunctionsTest, FindSortsAnUnsortedList)
{
    // append bypasses addFunction and so leaves the list as 20, 2. The search sorts it first,
    // which means that a lookup can move entries and make indexes taken earlier wrong.
    ASSERT_EQ(model->functions.append(ModelFunction(20)), 0);
    ASSERT_EQ(model->functions.append(ModelFunction(2)), 0);
    int index = -1;
    ASSERT_NE(model->findFunction(20, &index), nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(model->functions[0].id, 2);
}

TEST_F(ModelFunctionsTest, FunctionForStickPrefersNonThrottle)
{
    ModelFunction throttle(FunctionId::Throttle);
    // The first argument is the input index and the second the control id. The search by stick
    // goes by the input index: 2 finds this function, while 4 finds nothing.
    throttle.control.assignInput(2, 4, 4000);
    ASSERT_EQ(model->addFunction(throttle), 0);
    ModelFunction rudder(FunctionId::Rudder);
    rudder.control.assignInput(3, 3, 4000);
    ASSERT_EQ(model->addFunction(rudder), 0);

    EXPECT_EQ(model->functionIndexForStick(2), model->functionIndex(FunctionId::Throttle));
    EXPECT_EQ(model->functionIndexForStick(3), model->functionIndex(FunctionId::Rudder));
    EXPECT_EQ(model->functionIndexForStick(0), -1);
    EXPECT_EQ(model->functionIndexForStick(4), -1);

    ModelFunction user(20);
    user.control.assignInput(2, 4, 4000);
    // Now two functions share input 2, and the one that is not the throttle wins. The expected
    // positions are looked up again because an addition can shift the list.
    ASSERT_EQ(model->addFunction(user), 0);
    EXPECT_EQ(model->functionIndexForStick(2), model->functionIndex(20));
}

TEST_F(ModelFunctionsTest, DeleteRemovesTheFunctionAndItsSpecs)
{
    model->flightModeCount = 2;
    add({1, 2, 3});
    // 44 is out of range and 7 is not in the list; both calls must do nothing.
    model->deleteFunction(44);
    model->deleteFunction(7);
    EXPECT_EQ(functionIds(), (std::vector<int>{1, 2, 3}));
    model->deleteFunction(2);
    EXPECT_EQ(functionIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(specIds(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(specIds(1), (std::vector<int>{1, 3}));
}

TEST_F(ModelFunctionsTest, ClearEmptiesFunctionsAndResetsServos)
{
    add({1, 2});
    model->servos[5].servoCode = 257;
    model->clearFunctions();
    EXPECT_EQ(model->functions.count(), 0);
    EXPECT_EQ(model->flightModes[0].functionSpecs.count(), 0);
    // Clearing the functions also frees the servos, since their codes would otherwise refer to
    // functions that are gone. The channel goes back to the servo's own index.
    EXPECT_EQ(int{model->servos[5].servoCode}, ModelServo::Unassigned);
    EXPECT_EQ(model->servos[5].channel, 5);
}

TEST_F(ModelFunctionsTest, SortListsOrdersCommandsByDeviceThenAddress)
{
    // Device ids compare as unsigned numbers: read as signed, 0x80000000 would be negative and
    // sort first. The two commands of device 7 are then ordered by address, 3 before 9.
    const uint32_t devices[] = {0x80000000u, 7, 7};
    const uint16_t addresses[] = {1, 9, 3};
    for (int i = 0; i < 3; ++i) {
        Command command;
        command.deviceId = devices[i];
        command.address = addresses[i];
        ASSERT_EQ(model->commands.append(command), 0);
    }
    model->sortLists();
    EXPECT_EQ(model->commands[0].address, 3);
    EXPECT_EQ(model->commands[1].address, 9);
    EXPECT_EQ(model->commands[2].deviceId, 0x80000000u);
}

TEST(FunctionShortNames, TableAndOutOfRange)
{
    EXPECT_STREQ(functionShortName(0), "...");
    EXPECT_STREQ(functionShortName(1), "Ail");
    EXPECT_STREQ(functionShortName(13), "Gov");
    EXPECT_STREQ(functionShortName(14), "U1");
    EXPECT_STREQ(functionShortName(29), "U16");
    // Id 30 is valid but has an empty name, unlike 0 and the ids outside the table, which give
    // dots.
    EXPECT_STREQ(functionShortName(30), "");
    EXPECT_STREQ(functionShortName(42), "TrR");
    EXPECT_STREQ(functionShortName(43), "...");
    EXPECT_STREQ(functionShortName(-1), "...");
}

TEST(FunctionSortKey, UserFunctionsComeLast)
{
    EXPECT_EQ(functionSortKey(13), 13);
    // User functions 14 to 29 are shifted by 114 to the keys 128 to 143, above the largest other
    // id, 42.
    EXPECT_EQ(functionSortKey(14), 128);
    EXPECT_EQ(functionSortKey(29), 143);
    EXPECT_EQ(functionSortKey(30), 30);
}

TEST(ModelFunctionTrainerSwitch, StoresEveryField)
{
    auto model = std::make_unique<Model>();
    SwitchItem item;
    item.assignInput(6, 9, -4000);
    // Sets a flag on top of what assignInput stored, so that the check of the flags below does not
    // pass on a default value.
    item.flags |= SwitchItem::FlagReverse;
    model->setTrainerSwitch(item);
    EXPECT_EQ(int{model->trainerSwitch.controlId}, 9);
    EXPECT_EQ(model->trainerSwitch.inputIndex, 6);
    EXPECT_EQ(model->trainerSwitch.flags, item.flags);
    EXPECT_EQ(int{model->trainerSwitch.threshold}, -4000);
}

} // namespace
