/*
 * Fills the item lists of a model's flight modes and checks what adding, removing and looking up
 * do to them. Flight modes have separate lists; with the global option set, one call changes the
 * lists of all modes in use, and an add that can't be done alike in all of them changes none. The
 * fixture gives items ids that tell their mode and position, so the tests can see which ones moved
 * or vanished. A separate test sorts item types into categories.
 */
#include "model/record/DisplayedTelemetry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The displayed items of the flight modes: adding, removing and looking up,
// per flight mode and with "G-Telem".
namespace {

// Sets up the lists and reads them back as plain numbers, either as counts or as ids.
class DisplayedTelemetryTest : public ::testing::Test
{
protected:
    // `counts.size()` flight modes in use, mode f holding counts[f] timer
    // items with ids 100 * f + 1, 100 * f + 2, ...
    void setUpModes(std::initializer_list<int> counts, bool global)
    {
        model.flightModeCount = static_cast<uint8_t>(counts.size());
        {
            // The edit covers just the change of the option and ends with this block, before the
            // calls under test.
            const ModelEdit edit(model);
            model.setGlobalOption(Model::OptGlobalTelemetry, global);
        }
        int f = 0;
        for (int count : counts) {
            for (int k = 1; k <= count; ++k) {
                // Example: the third item of flight mode 1 gets the id 103.
                const TimerTelemList item{TimerTelemList::TypeTimer, 100 * f + k, 0};
                // Appends past addDisplayedItem(), so the lists can differ in length even with the
                // global option set.
                ASSERT_EQ(model.flightModes[f].displayedItems.append(item), 0);
            }
            ++f;
        }
    }

    // Covers the flight modes in use, not the whole array.
    std::vector<int> counts() const
    {
        std::vector<int> result;
        for (int f = 0; f < model.flightModeCount; ++f) {
            result.push_back(model.flightModes[f].displayedItems.count());
        }
        return result;
    }

    // The ids of flight mode f's items.
    std::vector<int32_t> ids(int f) const
    {
        std::vector<int32_t> result;
        for (const TimerTelemList& item : model.flightModes[f].displayedItems) {
            const int32_t id = item.itemId;
            result.push_back(id);
        }
        return result;
    }

    Model model;
};

TEST_F(DisplayedTelemetryTest, AddAppendsTypedItemToOneFlightMode)
{
    setUpModes({1, 1}, false);
    // The double-size bit is passed along with the type to show that it is not stored.
    EXPECT_EQ(
        model.addDisplayedItem(1, TimerTelemList::TypeLuaWindow | TimerTelemList::DoubleSize, -5),
        0);
    EXPECT_EQ(counts(), (std::vector<int>{1, 2}));
    const TimerTelemList added = model.flightModes[1].displayedItems[1];
    EXPECT_EQ(added.kind, TimerTelemList::TypeLuaWindow); // double-size bit clear
    const int32_t id = added.itemId;
    EXPECT_EQ(id, -5); // sign-extended
    EXPECT_EQ(added.itemParam, 0);
}

TEST_F(DisplayedTelemetryTest, AddRefusesFlightModesNotInUse)
{
    setUpModes({0, 0, 0}, false);
    // Three modes are in use, so 3 is the first index refused. All of these give 4, unlike the 1
    // for a full list.
    for (int flightMode : {-1, 3, 9, 10}) {
        EXPECT_EQ(model.addDisplayedItem(flightMode, TimerTelemList::TypeTimer, 1), 4)
            << flightMode;
    }
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptGlobalTelemetry, true);
    }
    // The mode index is checked even with the global option set, where the item would go to all
    // modes in use.
    EXPECT_EQ(model.addDisplayedItem(3, TimerTelemList::TypeTimer, 1), 4);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));
}

// Runs its test with the global option off and on, as both must treat a full list alike.
class DisplayedTelemetryFullTest : public DisplayedTelemetryTest,
                                   public ::testing::WithParamInterface<bool>
{
};

TEST_P(DisplayedTelemetryFullTest, AddToFullListChangesNothing)
{
    setUpModes({TimerTelemList::MaxItems, TimerTelemList::MaxItems}, GetParam());
    EXPECT_EQ(model.addDisplayedItem(0, TimerTelemList::TypeTimer, 7), 1);
    EXPECT_EQ(counts(), (std::vector<int>{40, 40}));
    // The last ids are still 40 and 140, so nothing was overwritten to make room for the new item.
    EXPECT_EQ(ids(0).back(), 40);
    EXPECT_EQ(ids(1).back(), 140);
}

INSTANTIATE_TEST_SUITE_P(PerFlightModeAndGlobal, DisplayedTelemetryFullTest, ::testing::Bool());

TEST_F(DisplayedTelemetryTest, GlobalAddAppendsToEveryFlightMode)
{
    setUpModes({2, 2, 2}, true);
    // The call names mode 1, but the item is appended to all three lists.
    EXPECT_EQ(model.addDisplayedItem(1, TimerTelemList::TypeTelemetry, 33), 0);
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(model.flightModes[f].displayedItems.count(), 3);
        const TimerTelemList item = model.flightModes[f].displayedItems[2];
        EXPECT_EQ(item.kind, TimerTelemList::TypeTelemetry);
        const int32_t id = item.itemId;
        EXPECT_EQ(id, 33);
    }
}

TEST_F(DisplayedTelemetryTest, GlobalAddUndoesWhenCountsDiffer)
{
    // The third list is one longer, so the new item would not get the same index in all modes. The
    // call returns 1 and the lists keep their old items.
    setUpModes({2, 2, 3}, true);
    EXPECT_EQ(model.addDisplayedItem(0, TimerTelemList::TypeTimer, 9), 1);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(ids(0), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ids(1), (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(ids(2), (std::vector<int32_t>{201, 202, 203}));
}

TEST_F(DisplayedTelemetryTest, RemoveShiftsLaterItemsOfOneFlightMode)
{
    setUpModes({3, 3}, false);
    model.removeDisplayedItem(1, 0);
    EXPECT_EQ(ids(0), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(ids(1), (std::vector<int32_t>{102, 103}));
    // Two items are left, so 2 is just past the end. 65536 has zero in its low 16 bits and would
    // remove the first item if the index were cut to 16 bits.
    for (int index : {-1, 2, 40, 65536}) {
        model.removeDisplayedItem(1, index);
    }
    model.removeDisplayedItem(2, 0); // flight mode not in use
    EXPECT_EQ(counts(), (std::vector<int>{3, 2}));
}

TEST_F(DisplayedTelemetryTest, GlobalRemoveAppliesToEveryListThatHasTheIndex)
{
    setUpModes({3, 1, 2}, true);
    // Mode 1 has a single item and no index 1, so it stays as it is, while modes 0 and 2 lose
    // their second item.
    model.removeDisplayedItem(0, 1);
    EXPECT_EQ(ids(0), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(ids(1), (std::vector<int32_t>{101}));
    EXPECT_EQ(ids(2), (std::vector<int32_t>{201}));
}

TEST_F(DisplayedTelemetryTest, DisplayedItemChecksBothIndexes)
{
    setUpModes({2, 1}, false);
    struct Case
    {
        int item;
        int flightMode;
        int32_t expectedId; // 0 = null
    };
    // The item index comes before the flight mode here, the reverse of adding and removing. An id
    // of 0 can stand for null because the fixture's ids start at 1. {1, 1} is past the end of the
    // shorter list and {0, 2} names a mode not in use.
    const Case cases[] = {
        {0, 0, 1}, {1, 0, 2},  {0, 1, 101}, {-1, 0, 0}, {2, 0, 0},
        {1, 1, 0}, {0, -1, 0}, {0, 2, 0},   {0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << ", " << c.flightMode);
        TimerTelemList* item = model.displayedItem(c.item, c.flightMode);
        if (c.expectedId == 0) {
            EXPECT_EQ(item, nullptr);
        } else {
            // Stops before the pointer is used if the lookup failed.
            ASSERT_NE(item, nullptr);
            const int32_t id = item->itemId;
            EXPECT_EQ(id, c.expectedId);
        }
    }
}

TEST(DisplayedItemCategoryTest, EachTypeFallsIntoOneCategory)
{
    // A timer with id 0 counts only when its parameter is set, and the double-size bit doesn't
    // affect the result. For built-in tiles the id decides: 14 is servo telemetry and 7 is system.
    // The types 5 and 7 belong to no category and give 0.
    struct Case
    {
        uint8_t kind;
        int32_t id;
        uint8_t param;
        uint16_t category;
    } cases[] = {
        {TimerTelemList::TypeEmpty, 5, 1, CategoryNone},
        {TimerTelemList::TypeTimer, 0, 0, CategoryNone},
        {TimerTelemList::TypeTimer, 0, 1, CategoryTimers},
        {TimerTelemList::TypeTimer | TimerTelemList::DoubleSize, 3, 0, CategoryTimers},
        {TimerTelemList::TypeTelemetry, 700, 2, CategoryTelemetry},
        {TimerTelemList::TypeBuiltinTile, 14, 0, CategoryServoTelemetry},
        {TimerTelemList::TypeBuiltinTile, 7, 0, CategorySystem},
        {TimerTelemList::TypeLuaWindow, 0x1234, 1, CategoryLua},
        {5, 1, 0, 0},
        {7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const TimerTelemList item{c.kind, c.id, c.param};
        EXPECT_EQ(displayedItemCategory(item), c.category) << int(c.kind) << " " << c.id;
    }
}

} // namespace
