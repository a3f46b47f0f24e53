/*
 * Exercises how a model selects, copies, adds, swaps, removes and unifies flight modes, and how it
 * builds an autorotation mode. The modes in use fill the front of the flightModes array up to
 * flightModeCount; an index is only a position, while the id travels with a mode when it moves.
 * Most tests start from modelWithModes, alter what the case needs, and then check the result code
 * together with the state left in the model, since a refused call must change nothing.
 */
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A model with ailerons and throttle, `modes` flight modes with ids 1..n,
// each holding one function spec per function, one mix value and one
// displayed item.
std::unique_ptr<Model> modelWithModes(int modes)
{
    // Keep the argument no larger than FlightMode::MaxModes, as the loop below writes into the
    // array without a check.
    auto model = std::make_unique<Model>();
    model->functions.append(ModelFunction(FunctionId::Ailerons));
    model->functions.append(ModelFunction(FunctionId::Throttle));
    FlightMode& base = model->flightModes[0];
    base.functionSpecs.append(FunctionSpec(FunctionId::Ailerons));
    // The order matters: entry 1 is the throttle in both the model's functions and the specs, and
    // tests address it by that index.
    base.functionSpecs.append(FunctionSpec(FunctionId::Throttle));
    base.mixValues.append(FunctionMix());
    base.displayedItems.append(TimerTelemList{TimerTelemList::TypeTimer, 1, 0});
    base.label = "Base";
    // Mode 0 keeps the id 1 of a new model, so the loop starts at 1 and gives mode i the id i + 1;
    // three modes get ids 1, 2 and 3.
    for (int i = 1; i < modes; ++i) {
        model->flightModes[i] = base;
        // Id and label are set after the assignment, because the assignment overwrites both with
        // those of the base mode.
        model->flightModes[i].id = static_cast<int16_t>(i + 1);
        model->flightModes[i].label = ("Mode" + std::to_string(i)).c_str();
    }
    model->flightModeCount = static_cast<uint8_t>(modes);
    return model;
}

void switchOn(FlightMode& mode)
{
    mode.modeSwitch.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
}

// A logical switch without an output: assigned, never on.
void switchOff(FlightMode& mode)
{
    mode.modeSwitch.assignSource(SwitchItem::KindLogicalSwitchFirst, 0, 0);
}

// Returns a std::string so that EXPECT_EQ compares the text and not two pointers.
std::string labelOf(const FlightMode& mode)
{
    return mode.label.c_str();
}

} // namespace

// Modes 1 and 3 are on and mode 2 is off, so index 1 wins.
TEST(FlightModesTest, LowestSwitchedOnModeBecomesActive)
{
    auto model = modelWithModes(4);
    switchOff(model->flightModes[2]);
    switchOn(model->flightModes[1]);
    switchOn(model->flightModes[3]);
    // Passing true evaluates the switches again and stores the chosen index in the runtime, which
    // the next line reads.
    EXPECT_EQ(model->activeFlightModeRecord(true), &model->flightModes[1]);
    EXPECT_EQ(model->runtime.activeFlightMode, 1);

    switchOff(model->flightModes[1]);
    switchOff(model->flightModes[3]);
    // With no other mode switched on, mode 0 is the fallback, although its own switch was never
    // assigned.
    EXPECT_EQ(model->activeFlightModeRecord(true), &model->flightModes[0]);
    EXPECT_EQ(model->runtime.activeFlightMode, 0);
}

TEST(FlightModesTest, UnassignedSwitchNeverSelectsItsMode)
{
    auto model = modelWithModes(2);
    // States the premise: the helper leaves the mode switches unassigned, and the test would prove
    // nothing if that changed.
    ASSERT_FALSE(model->flightModes[1].modeSwitch.isAssigned());
    EXPECT_EQ(model->activeFlightModeRecord(true), &model->flightModes[0]);
}

TEST(FlightModesTest, ActiveModeWithoutReselectAndOutsideTheCount)
{
    auto model = modelWithModes(3);
    // With false the switches are not consulted; the call just returns the record at the stored
    // index.
    model->runtime.activeFlightMode = 2;
    EXPECT_EQ(model->activeFlightModeRecord(false), &model->flightModes[2]);
    // Index 3 equals the count, so it is the first one out of use. The answer is null, not the
    // spare record behind the modes in use.
    model->runtime.activeFlightMode = 3;
    EXPECT_EQ(model->activeFlightModeRecord(false), nullptr);
    EXPECT_EQ(model->flightModeAt(3), nullptr);
    EXPECT_EQ(model->flightModeAt(-1), nullptr);
    EXPECT_EQ(model->flightModeAt(2), &model->flightModes[2]);
}

TEST(FlightModesTest, CopyAppendsTheModeWithTheNextIdAndItsLabel)
{
    auto model = modelWithModes(2);
    // Raising the largest id to 4 tells the two possible rules apart: the copy gets 5, one above
    // the largest id, and not 3, which the count would give.
    model->flightModes[1].id = 4;
    model->flightModes[0].delay = 30;
    ASSERT_EQ(model->copyFlightMode(0), 0);
    ASSERT_EQ(model->flightModeCount, 3);
    const FlightMode& copy = model->flightModes[2];
    EXPECT_EQ(copy.id, 5);
    EXPECT_EQ(labelOf(copy), "Base");
    EXPECT_EQ(copy.delay, 30);
    EXPECT_EQ(copy.functionSpecs.count(), 2);
    EXPECT_EQ(copy.mixValues.count(), 1);
    EXPECT_EQ(copy.displayedItems.count(), 1);
    // The copy keeps its own list storage.
    EXPECT_NE(copy.functionSpecs.begin(), model->flightModes[0].functionSpecs.begin());
}

// A bad index and a full model both answer 4, and the count shows that no mode was added.
TEST(FlightModesTest, CopyRefusesABadIndexOrAFullModel)
{
    auto model = modelWithModes(2);
    EXPECT_EQ(model->copyFlightMode(2), 4);
    EXPECT_EQ(model->copyFlightMode(-1), 4);
    EXPECT_EQ(model->flightModeCount, 2);
    auto full = modelWithModes(FlightMode::MaxModes);
    EXPECT_EQ(full->copyFlightMode(0), 4);
    EXPECT_EQ(full->flightModeCount, FlightMode::MaxModes);
}

// A list that is empty in the given record is filled from mode 0, while a list with entries is
// kept as it is.
TEST(FlightModesTest, AddFillsEmptyListsFromModeZero)
{
    auto model = modelWithModes(2);
    FlightMode record;
    // The given id is ignored: with ids 1 and 2 in use the added mode gets 3.
    record.id = 9;
    record.label = "New";
    record.mixValues.append(FunctionMix());
    record.mixValues.append(FunctionMix());
    ASSERT_EQ(model->addFlightMode(record), 0);
    ASSERT_EQ(model->flightModeCount, 3);
    const FlightMode& added = model->flightModes[2];
    EXPECT_EQ(added.id, 3);
    EXPECT_EQ(labelOf(added), "New");
    EXPECT_EQ(added.functionSpecs.count(), 2);
    // The plus reads the member into a plain value, so EXPECT_EQ does not bind a reference to the
    // member itself.
    EXPECT_EQ(+added.functionSpecs[1].functionId, FunctionId::Throttle);
    EXPECT_EQ(added.mixValues.count(), 2); // its own list stays
    EXPECT_EQ(added.displayedItems.count(), 1);
}

TEST(FlightModesTest, AddRefusesWithoutModesOrWhenFull)
{
    auto model = modelWithModes(1);
    // A count of 0 leaves no mode 0 to take lists from, and the add answers 4.
    model->flightModeCount = 0;
    EXPECT_EQ(model->addFlightMode(FlightMode()), 4);
    EXPECT_EQ(model->flightModeCount, 0);
    auto full = modelWithModes(FlightMode::MaxModes);
    EXPECT_EQ(full->addFlightMode(FlightMode()), 4);
    EXPECT_EQ(full->flightModeCount, FlightMode::MaxModes);
}

// Id, label, delay and lists all change places, so the former mode 2 arrives at index 0 still
// carrying id 3.
TEST(FlightModesTest, SwapExchangesWholeModesInUseOnly)
{
    auto model = modelWithModes(3);
    model->flightModes[2].delay = 70;
    model->swapFlightModes(0, 2);
    EXPECT_EQ(model->flightModes[0].id, 3);
    EXPECT_EQ(labelOf(model->flightModes[0]), "Mode2");
    EXPECT_EQ(model->flightModes[0].delay, 70);
    EXPECT_EQ(model->flightModes[2].id, 1);
    EXPECT_EQ(labelOf(model->flightModes[2]), "Base");
    EXPECT_EQ(model->flightModes[2].functionSpecs.count(), 2);

    // Index 3 is outside the count of 3, so the call does nothing and mode 1 keeps its id.
    model->swapFlightModes(1, 3);
    EXPECT_EQ(model->flightModes[1].id, 2);
}

struct RemoveCase
{
    int removed;
    int32_t activeBefore;
    int32_t activeAfter;
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failing
// parameter in place of a dump of its bytes.
void PrintTo(const RemoveCase& c, std::ostream* os)
{
    *os << "remove " << c.removed << " active " << c.activeBefore;
}

class FlightModeRemoveCases : public ::testing::TestWithParam<RemoveCase>
{
};

// Removing the active mode or one before it resets the active index to 0; the index is not shifted
// along. With mode 3 active, removing mode 1 gives 0, not 2. Removing a mode behind the active one
// leaves the index alone.
TEST_P(FlightModeRemoveCases, ActiveIndexFallsBackToModeZero)
{
    const RemoveCase c = GetParam();
    auto model = modelWithModes(4);
    model->runtime.activeFlightMode = c.activeBefore;
    model->removeFlightMode(c.removed);
    EXPECT_EQ(model->flightModeCount, 3);
    EXPECT_EQ(model->runtime.activeFlightMode, c.activeAfter);
}

INSTANTIATE_TEST_SUITE_P(FlightModesTest, FlightModeRemoveCases,
                         ::testing::Values(RemoveCase{2, 2, 0}, // the active mode
                                           RemoveCase{1, 3, 0}, // a mode before it
                                           RemoveCase{3, 1, 1}, // a mode behind it
                                           RemoveCase{0, 0, 0}));

// A timer's binding holds a mode's id, not its index. Index 1 has id 2, so the timer bound to 2 is
// released to 0. The one bound to 3 stays valid, although its mode moves from index 2 to index 1,
// and the negative binding is left untouched.
TEST(FlightModesTest, RemoveMovesModesUpAndUnbindsTimers)
{
    auto model = modelWithModes(4);
    Timer bound;
    bound.binding = 2;
    Timer other;
    other.binding = 3;
    Timer onDisplay;
    onDisplay.binding = -1;
    model->timers.append(bound);
    model->timers.append(other);
    model->timers.append(onDisplay);

    model->removeFlightMode(1);
    ASSERT_EQ(model->flightModeCount, 3);
    EXPECT_EQ(model->flightModes[1].id, 3);
    EXPECT_EQ(labelOf(model->flightModes[1]), "Mode2");
    EXPECT_EQ(model->flightModes[2].id, 4);
    EXPECT_EQ(model->timers[0].binding, 0);
    EXPECT_EQ(model->timers[1].binding, 3);
    EXPECT_EQ(model->timers[2].binding, -1);
}

TEST(FlightModesTest, RemoveIgnoresBadIndexAndKeepsTheLastMode)
{
    auto model = modelWithModes(2);
    model->removeFlightMode(2);
    model->removeFlightMode(-1);
    EXPECT_EQ(model->flightModeCount, 2);
    // This removal succeeds and leaves one mode; the next one is refused because a model keeps at
    // least that one.
    model->removeFlightMode(1);
    model->removeFlightMode(0);
    EXPECT_EQ(model->flightModeCount, 1);
    EXPECT_EQ(model->flightModes[0].id, 1);
}

TEST(FlightModesTest, UnifyCopiesModeZeroAndSetsEveryGlobalFlag)
{
    auto model = modelWithModes(3);
    model->flightModes[0].delay = 40;
    model->flightModes[0].snapRoll.aileron[0] = 55;
    // An emptied list shows that unifying copies lists too: mode 2 gets its one mix value back.
    model->flightModes[2].mixValues.clear();
    model->globalTrims[3] = 0;
    model->globalOptions[0] = 0;
    model->globalOptions[1] = 0;
    {
        // The edit object lives as long as its block, so one edit has ended before the next
        // begins.
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGlobalSnapRoll, false);
    }
    model->functions[1].flags = 0;

    {
        const ModelEdit edit(*model);
        model->unifyFlightModes();
    }
    // Id and label stay each mode's own; the delay, the snap roll values and the mix values come
    // from mode 0.
    for (int i = 1; i < 3; ++i) {
        const FlightMode& mode = model->flightModes[i];
        EXPECT_EQ(mode.id, i + 1);
        EXPECT_EQ(labelOf(mode), "Mode" + std::to_string(i));
        EXPECT_EQ(mode.delay, 40);
        EXPECT_EQ(mode.snapRoll.aileron[0], 55);
        EXPECT_EQ(mode.mixValues.count(), 1);
    }
    for (uint8_t global : model->globalTrims) {
        EXPECT_EQ(global, 1);
    }
    // 0xE0 has just the top three bits set. The byte started at 0, so the other five show that
    // unifying leaves them alone.
    EXPECT_EQ(model->globalOptions[0], 0xE0); // governor, gyro, gyro 2 only
    EXPECT_EQ(model->globalOptions[1], 0xFF);
    EXPECT_TRUE(model->globalOption(Model::OptGlobalSnapRoll));
    // The flags started at 0, so equality proves that these three are set and no others.
    EXPECT_EQ(model->functions[1].flags, ModelFunction::FlagGlobalTrim |
                                             ModelFunction::FlagGlobalCurve |
                                             ModelFunction::FlagGlobalRate);
}

TEST(FlightModesTest, AutorotationModeHoldsTheThrottleAtMinimum)
{
    auto model = modelWithModes(2);
    model->flightModes[0].functionSpecs[1].flags = FunctionSpec::FlagSymmetric;
    model->flightModes[0].delay = 20;
    ASSERT_EQ(model->addAutorotationMode(), 0);
    ASSERT_EQ(model->flightModeCount, 3);

    const FlightMode& autorotation = model->flightModes[2];
    EXPECT_EQ(autorotation.id, 3);
    EXPECT_EQ(labelOf(autorotation), "Autorot.");
    EXPECT_EQ(autorotation.delay, 0); // a default mode, not a copy
    // The lists still come from mode 0, although the rest of the mode has default values.
    ASSERT_EQ(autorotation.functionSpecs.count(), 2);
    const FunctionSpec& throttle = autorotation.functionSpecs[1];
    EXPECT_EQ(+throttle.curve.type, 1);
    EXPECT_EQ(throttle.curve.pointsIn[0], 0);
    // Input point 0 maps to -100, the low end of the throttle's travel.
    EXPECT_EQ(throttle.curve.pointsOut[0], -100);
    EXPECT_EQ(throttle.flags & FunctionSpec::FlagFlightModeDelay, 0);
    EXPECT_EQ(autorotation.mixValues.count(), 1);
    EXPECT_EQ(autorotation.displayedItems.count(), 1);

    // The existing mode's throttle gains the flight mode delay flag, which the autorotation mode's
    // throttle lacks. Its curve type stays 0.
    EXPECT_NE(model->flightModes[0].functionSpecs[1].flags & FunctionSpec::FlagFlightModeDelay, 0);
    EXPECT_EQ(+model->flightModes[0].functionSpecs[1].curve.type, 0);
    // Only the throttle stops being global in its curve, as that curve now differs between the
    // modes; the ailerons keep the flag.
    EXPECT_EQ(model->functions[1].flags & ModelFunction::FlagGlobalCurve, 0);
    EXPECT_NE(model->functions[0].flags & ModelFunction::FlagGlobalCurve, 0);
}

TEST(FlightModesTest, AutorotationModeRefusals)
{
    auto noThrottle = modelWithModes(2);
    // Index 1 is the throttle, and without that function no autorotation mode can be made.
    noThrottle->functions.removeAt(1);
    EXPECT_EQ(noThrottle->addAutorotationMode(), 4);
    EXPECT_EQ(noThrottle->flightModeCount, 2);

    auto full = modelWithModes(FlightMode::MaxModes);
    EXPECT_EQ(full->addAutorotationMode(), 4);
    EXPECT_EQ(full->flightModeCount, FlightMode::MaxModes);
}

TEST(FlightModesTest, AutorotationModeWithShortSpecListChangesNothing)
{
    auto model = modelWithModes(1);
    // The model still lists two functions while mode 0 has a spec for just the first. The throttle
    // has no spec to work on, and the call answers 1 instead of 4.
    model->flightModes[0].functionSpecs.removeAt(1);
    const uint8_t throttleFlags = model->functions[1].flags;
    EXPECT_EQ(model->addAutorotationMode(), 1);
    EXPECT_EQ(model->flightModeCount, 1);
    // The function's flags must be as before, so a failed attempt leaves no half-made change.
    EXPECT_EQ(model->functions[1].flags, throttleFlags);
}

TEST(FlightModesTest, NewIdIsOneAboveTheLargestInUse)
{
    auto model = modelWithModes(3);
    // The ids are now 1, 7 and 3, and the answer is one above the 7, wherever it stands in the
    // array.
    model->flightModes[1].id = 7;
    EXPECT_EQ(model->nextFlightModeId(), 8);
    // The old ids still sit in the array, but only modes within the count are looked at, so
    // numbering restarts at 1.
    model->flightModeCount = 0;
    EXPECT_EQ(model->nextFlightModeId(), 1);
}

TEST(FlightModesTest, NewIdAtTheTopOfTheRangeTakesTheLowestFreeOne)
{
    auto model = modelWithModes(3);
    // One above INT16_MAX does not fit the id's type. With 1, 32767 and 3 in use the lowest free
    // id is 2.
    model->flightModes[1].id = INT16_MAX;
    EXPECT_EQ(model->nextFlightModeId(), 2);
}
