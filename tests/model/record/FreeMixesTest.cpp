/*
 * Tests how free mixes are added, duplicated, deleted and read. One mix is spread over parallel
 * lists that share an index: its definition in freeMixes, its values in the mixValues of each
 * flight mode in use, and its running state in runtime.freeMixes. An operation has to change these
 * lists together or leave them as they were. The tests fill them with values that reveal their
 * origin and then compare contents and lengths.
 */
#include "model/record/Model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Mix values recognisable by their intensity.
FunctionMix valuesWithIntensity(int8_t intensity)
{
    FunctionMix values;
    values.intensity = intensity;
    return values;
}

// Compares the raw bytes, so a member added to the record later is covered without a change here.
bool sameValues(const FunctionMix& a, const FunctionMix& b)
{
    return std::memcmp(&a, &b, sizeof(FunctionMix)) == 0;
}

class FreeMixes : public ::testing::Test
{
protected:
    // A model with `modes` flight modes in use and no mixes.
    void useFlightModes(int modes) { model->flightModeCount = static_cast<uint8_t>(modes); }

    // Adds mixes 0..n-1 with master i + 1, slave 2 and intensity 3 * i
    // plus the flight mode's index.
    void addMixes(int n)
    {
        // Choose the number of flight modes first, because only modes in use receive values. Mix 2
        // in mode 1 gets 3 * 2 + 1 = 7; the last of 30 mixes starts at 87, which still fits
        // int8_t.
        for (int i = 0; i < n; ++i) {
            // A failing ASSERT leaves just this helper; the calling test goes on.
            ASSERT_EQ(model->addMix(static_cast<int16_t>(i + 1), 2, false, FunctionMix()), 0);
            for (int f = 0; f < model->flightModeCount; ++f) {
                model->flightModes[f].mixValues[static_cast<uint16_t>(i)].intensity =
                    static_cast<int8_t>(3 * i + f);
            }
        }
    }

    // Checks lengths only, and only for modes in use; the contents are up to each test.
    void expectInStep()
    {
        for (int f = 0; f < model->flightModeCount; ++f) {
            EXPECT_EQ(model->flightModes[f].mixValues.count(), model->freeMixes.count())
                << "flight mode " << f;
        }
    }

    // GoogleTest creates a new fixture for each test, so no mixes carry over from one to the next.
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(FreeMixes, AddStoresTheDefinitionAndValuesInEveryFlightMode)
{
    useFlightModes(3);
    FunctionMix values = valuesWithIntensity(-40);
    values.delayPos = 12;

    ASSERT_EQ(model->addMix(3, 6, true, values), 0);

    ASSERT_EQ(model->freeMixes.count(), 1);
    const FreeMix* mix = model->freeMix(0);
    // Stops the test here on null, as the next lines read through the pointer.
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(int{mix->masterId}, 3);
    EXPECT_EQ(int{mix->slaveId}, 6);
    // The new mix starts with its running state at zero.
    EXPECT_EQ(int{model->runtime.freeMixes[0].switchFade}, 0);
    EXPECT_EQ(int{model->runtime.freeMixes[0].mixResult}, 0);
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(model->flightModes[f].mixValues.count(), 1);
        EXPECT_TRUE(sameValues(model->flightModes[f].mixValues[0], values));
    }
    // Index 3 is beyond the three modes in use and must receive nothing.
    EXPECT_EQ(model->flightModes[3].mixValues.count(), 0);
}

struct FlagCase
{
    int16_t master;
    bool asymmetric;
    uint8_t flags;
};

// Takes the parameter interface alone: TestWithParam would bring in a second testing::Test base
// beside the one from FreeMixes.
class AddMixFlags : public FreeMixes, public ::testing::WithParamInterface<FlagCase>
{
};

// Master 4 gets the asymmetric bit only when the argument asks for it, while master 2 has it with
// either argument. The global bit is set in all four cases.
TEST_P(AddMixFlags, AsymmetricBitFollowsTheArgumentOnlyForTheThrottle)
{
    ASSERT_EQ(model->addMix(GetParam().master, 1, GetParam().asymmetric, FunctionMix()), 0);
    EXPECT_EQ(model->freeMix(0)->flags, GetParam().flags);
}

constexpr uint8_t Global = FreeMix::FlagGlobal;
constexpr uint8_t Asymmetric = FreeMix::FlagAsymmetricThrottle;

INSTANTIATE_TEST_SUITE_P(Masters, AddMixFlags,
                         ::testing::Values(FlagCase{4, false, Global},
                                           FlagCase{4, true, Global | Asymmetric},
                                           FlagCase{2, false, Global | Asymmetric},
                                           FlagCase{2, true, Global | Asymmetric}));

TEST_F(FreeMixes, ThirtyFirstMixIsRefusedAndChangesNothing)
{
    useFlightModes(2);
    addMixes(FreeMix::MaxMixes);

    EXPECT_EQ(model->addMix(1, 2, false, FunctionMix()), 1);

    EXPECT_EQ(model->freeMixes.count(), FreeMix::MaxMixes);
    expectInStep();
    // The last entry of mode 1 still holds 3 * 29 + 1 = 88, so the refusal has not overwritten it.
    EXPECT_EQ(model->flightModes[1].mixValues[29].intensity, 3 * 29 + 1);
}

TEST_F(FreeMixes, AddIsTakenBackWhenALaterFlightModeCannotTakeTheValues)
{
    useFlightModes(3);
    // There are 29 mixes, so the definitions and the first two modes have room for one more. The
    // extra entry below fills only the third mode's list.
    addMixes(FreeMix::MaxMixes - 1);
    // The third flight mode's list is already full.
    ASSERT_EQ(model->flightModes[2].mixValues.append(valuesWithIntensity(77)), 0);

    // The add fails as a whole: definitions and modes 0 and 1 end at 29 entries again, as if it
    // had not been tried.
    EXPECT_EQ(model->addMix(4, 1, false, valuesWithIntensity(55)), 1);

    EXPECT_EQ(model->freeMixes.count(), FreeMix::MaxMixes - 1);
    EXPECT_EQ(model->flightModes[0].mixValues.count(), FreeMix::MaxMixes - 1);
    EXPECT_EQ(model->flightModes[1].mixValues.count(), FreeMix::MaxMixes - 1);
    EXPECT_EQ(model->flightModes[2].mixValues.count(), FreeMix::MaxMixes);
    // Entry 29 is the 77 put there by hand. Taking the add back must not drop an entry that the
    // add did not make.
    EXPECT_EQ(model->flightModes[2].mixValues[29].intensity, 77);
}

TEST_F(FreeMixes, DuplicateAppendsCopiesOfTheMixAndOfEachFlightModesValues)
{
    useFlightModes(3);
    addMixes(3);
    model->freeMix(2)->flags = Global;
    // A non-zero result shows that the running state is copied along with the definition.
    model->runtime.freeMixes[2].mixResult = 321;

    ASSERT_EQ(model->duplicateMix(2), 0);

    ASSERT_EQ(model->freeMixes.count(), 4);
    const FreeMix* copy = model->freeMix(3);
    EXPECT_EQ(int{copy->masterId}, 3);
    EXPECT_EQ(int{copy->slaveId}, 2);
    EXPECT_EQ(copy->flags, Global);
    EXPECT_EQ(int{model->runtime.freeMixes[3].mixResult}, 321); // goes on from the original
    for (int f = 0; f < 3; ++f) {
        const auto& values = model->flightModes[f].mixValues;
        ASSERT_EQ(values.count(), 4);
        EXPECT_TRUE(sameValues(values[3], values[2]));
        // The source is mix 2, so its values are 3 * 2 + f; each mode copies its own and not those
        // of mode 0.
        EXPECT_EQ(values[3].intensity, 6 + f);
    }
}

TEST_F(FreeMixes, DuplicateRefusesABadIndexOrAFullList)
{
    addMixes(3);
    // A bad index answers 4, a full list answers 1.
    EXPECT_EQ(model->duplicateMix(3), 4);
    EXPECT_EQ(model->duplicateMix(-1), 4);
    EXPECT_EQ(model->freeMixes.count(), 3);

    for (int i = 3; i < FreeMix::MaxMixes; ++i) {
        ASSERT_EQ(model->duplicateMix(0), 0);
    }
    EXPECT_EQ(model->duplicateMix(0), 1);
    EXPECT_EQ(model->freeMixes.count(), FreeMix::MaxMixes);
    expectInStep();
}

TEST_F(FreeMixes, DuplicateOfAnOutOfStepModelIsTakenBack)
{
    useFlightModes(2);
    addMixes(2);
    // Mode 1 now holds one value for two mixes, so a copy appended there would land at index 1 and
    // not at index 2, where the new definition would be.
    model->flightModes[1].mixValues.removeAt(1);

    EXPECT_EQ(model->duplicateMix(0), 1);

    EXPECT_EQ(model->freeMixes.count(), 2);
    EXPECT_EQ(model->flightModes[0].mixValues.count(), 2);
    // The shorter list stays short: the refusal takes back its own additions and does not repair
    // the model.
    EXPECT_EQ(model->flightModes[1].mixValues.count(), 1);
}

TEST_F(FreeMixes, DeleteMovesTheLaterMixesAndValuesUp)
{
    useFlightModes(2);
    addMixes(3);
    // The running results are 100, 200 and 300. After the first mix is deleted they must read 200,
    // 300 and 0.
    for (int i = 0; i < 3; ++i)
        model->runtime.freeMixes[i].mixResult = static_cast<int16_t>(100 * (i + 1));

    model->deleteMix(0);

    ASSERT_EQ(model->freeMixes.count(), 2);
    EXPECT_EQ(int{model->freeMix(0)->masterId}, 2);
    EXPECT_EQ(int{model->freeMix(1)->masterId}, 3);
    // The runtime entries move up with their mixes; the freed one is reset.
    EXPECT_EQ(int{model->runtime.freeMixes[0].mixResult}, 200);
    EXPECT_EQ(int{model->runtime.freeMixes[1].mixResult}, 300);
    EXPECT_EQ(int{model->runtime.freeMixes[2].mixResult}, 0);
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(model->flightModes[f].mixValues.count(), 2);
        // The values of the former mixes 1 and 2, now one place lower in each mode.
        EXPECT_EQ(model->flightModes[f].mixValues[0].intensity, 3 + f);
        EXPECT_EQ(model->flightModes[f].mixValues[1].intensity, 6 + f);
    }
}

TEST_F(FreeMixes, DeleteOfABadIndexKeepsTheDefinitions)
{
    addMixes(2);
    model->deleteMix(2);
    model->deleteMix(-1);
    EXPECT_EQ(model->freeMixes.count(), 2);
    expectInStep();
}

TEST_F(FreeMixes, AccessorAnswersNullAtOrPastTheCountAndNeverGrows)
{
    addMixes(2);
    EXPECT_NE(model->freeMix(1), nullptr);
    EXPECT_EQ(model->freeMix(2), nullptr);
    // Index 29 is within the maximum of 30 but past the count of 2, so it is the count that
    // decides.
    EXPECT_EQ(model->freeMix(29), nullptr);
    EXPECT_EQ(model->freeMix(-1), nullptr);
    // Asking for a missing mix must not lengthen the list, or the definitions would run ahead of
    // the flight modes' values.
    EXPECT_EQ(model->freeMixes.count(), 2);
    expectInStep();
}

} // namespace
