/*
 * Exercises Vector's growth, limits, copying, sorting and searching, with plain integers where
 * only counts matter and with Item where construction and destruction matter too. Item counts its
 * live instances and its comparisons in static fields, which the VectorTest fixture resets before
 * a test and checks for leftovers after it. Order types passed as template arguments supply the
 * comparisons for sort and find. Sorting is also compared with std::sort over a range of sizes.
 */
#include "platform/Vector.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A record with a text member that counts its live instances and sorts.
struct Item
{
    // Constructors add one and the destructor takes one away, while assignment leaves the count
    // alone because it overwrites an existing object. The declared copy constructor suppresses an
    // implicit move, so moved items are counted as copies.
    static inline int live = 0;
    static inline int compares = 0;

    int id = 0;
    String name;

    Item() { ++live; }
    Item(int id, const char* name) : id(id), name(name) { ++live; }
    Item(const Item& other) : id(other.id), name(other.name) { ++live; }
    Item& operator=(const Item& other)
    {
        id = other.id;
        name.assign(other.name);
        return *this;
    }
    ~Item() { --live; }
};

struct ItemOrder
{
    static int compare(const Item& a, const Item& b)
    {
        ++Item::compares;
        // A negative, zero or positive difference gives the order. Ids must lie close enough
        // together for the difference to fit an int.
        return a.id - b.id;
    }
    // Searching by key leaves the compare counter untouched, so a rise in the counter during find
    // means that a sort took place.
    static int compareKey(int key, const Item& e) { return key - e.id; }
};

using ItemVector = Vector<Item, ItemOrder>;

class VectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Item::live = 0;
        Item::compares = 0;
    }
    // Runs after the test body's local vectors are gone. A positive count means an element was
    // never destroyed, a negative one that an element was destroyed twice.
    void TearDown() override { EXPECT_EQ(Item::live, 0); }
};

// --- Construction ---

TEST_F(VectorTest, NewVectorReservesEight)
{
    Vector<int16_t> v;
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(v.capacity(), 8);
    EXPECT_EQ(v.maximum(), 0);
    EXPECT_EQ(v.flags(), 0);
}

TEST_F(VectorTest, FixedVectorReservesItsMaximum)
{
    Vector<int16_t> v(10, true);
    EXPECT_EQ(v.capacity(), 10);
    EXPECT_TRUE(v.isFixed());
    for (int16_t i = 0; i < 10; ++i) {
        EXPECT_EQ(v.append(i), 0);
    }
    // A full fixed vector reports 1 and keeps its count and storage as they were.
    EXPECT_EQ(v.append(int16_t{10}), 1);
    EXPECT_EQ(v.count(), 10);
    EXPECT_EQ(v.capacity(), 10);
}

TEST_F(VectorTest, CopyGetsOwnStorageAndKeepsCountMaximumAndSortedFlag)
{
    ItemVector source(40);
    for (int i = 0; i < 12; ++i) {
        // Ids run from 12 down to 1, so the sort has real work to do before the flag is copied.
        source.append(Item(12 - i, "n"));
    }
    source.sort();
    ItemVector copy(source);
    EXPECT_EQ(copy.count(), 12);
    EXPECT_EQ(copy.capacity(), source.capacity());
    EXPECT_EQ(copy.maximum(), 40);
    EXPECT_TRUE(copy.isSorted());
    // If both vectors shared storage, this change would show up in the source as well.
    copy[0].name.assign("changed");
    EXPECT_STREQ(source[0].name.c_str(), "n");

    ItemVector small;
    small.append(Item(1, "a"));
    ItemVector smallCopy(small);
    EXPECT_EQ(smallCopy.capacity(), 8);
    EXPECT_FALSE(smallCopy.isSorted());
}

TEST_F(VectorTest, AssignmentCopiesDeeply)
{
    ItemVector a;
    a.append(Item(1, "one"));
    a.append(Item(2, "two"));
    ItemVector b;
    b.append(Item(9, "nine"));
    b = a;
    ASSERT_EQ(b.count(), 2);
    EXPECT_STREQ(b[1].name.c_str(), "two");
    a[1].name.assign("TWO");
    EXPECT_STREQ(b[1].name.c_str(), "two");
}

TEST_F(VectorTest, AssignmentIntoFixedVectorTakesWhatFits)
{
    Vector<int16_t> source;
    for (int16_t i = 0; i < 5; ++i) {
        source.append(i);
    }
    // Only the first three of five elements fit. The fixed storage stays at 3, and the shortage is
    // reported through allocFailed.
    Vector<int16_t> fixed(3, true);
    fixed = source;
    EXPECT_EQ(fixed.count(), 3);
    EXPECT_EQ(fixed.capacity(), 3);
    EXPECT_TRUE(fixed.isFixed());
    EXPECT_TRUE(fixed.allocFailed());
}

// --- Append ---

TEST_F(VectorTest, AppendGrowsByEight)
{
    Vector<int16_t> v;
    const uint16_t expected[] = {8, 8, 16, 16, 24};
    const int counts[] = {1, 8, 9, 16, 17};
    // Storage grows when an element no longer fits: the ninth takes it from 8 to 16, the
    // seventeenth to 24.
    for (int step = 0; step < 5; ++step) {
        while (v.count() < counts[step]) {
            ASSERT_EQ(v.append(static_cast<int16_t>(v.count())), 0);
        }
        EXPECT_EQ(v.capacity(), expected[step]) << counts[step];
    }
    for (int16_t i = 0; i < 17; ++i) {
        EXPECT_EQ(v[i], i);
    }
}

TEST_F(VectorTest, AppendStopsAtMaximum)
{
    Vector<int16_t> v(10);
    for (int16_t i = 0; i < 8; ++i) {
        v.append(i);
    }
    EXPECT_EQ(v.capacity(), 8);
    EXPECT_EQ(v.append(int16_t{8}), 0);
    EXPECT_EQ(v.capacity(), 10); // not 16
    EXPECT_EQ(v.append(int16_t{9}), 0);
    EXPECT_EQ(v.append(int16_t{10}), 1);
    EXPECT_EQ(v.count(), 10);
    EXPECT_EQ(v.capacity(), 10);
    // Reaching the maximum is an ordinary refusal and must not count as a failed allocation.
    EXPECT_FALSE(v.allocFailed());
}

TEST_F(VectorTest, MaximumBelowEightIsNeverExceeded)
{
    // The usual first reservation of eight is cut down to the maximum.
    Vector<int16_t> v(3);
    EXPECT_EQ(v.capacity(), 3);
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v.append(i), 0);
    }
    EXPECT_EQ(v.append(int16_t{3}), 1);
    EXPECT_EQ(v.count(), 3);
}

TEST_F(VectorTest, AppendClearsSortedFlagAndGrowsElementsWithTheirTexts)
{
    ItemVector v;
    for (int i = 0; i < 20; ++i) {
        String name("item ");
        name.appendFixed(i, 0);
        ASSERT_EQ(v.append(Item(i, name.c_str())), 0);
    }
    v.sort();
    EXPECT_TRUE(v.isSorted());
    v.append(Item(99, "last"));
    EXPECT_FALSE(v.isSorted());
    EXPECT_STREQ(v[13].name.c_str(), "item 13");
    // Twenty items plus the last one. The temporaries handed to append are gone by now, and growth
    // must have destroyed the elements it left behind in the old storage.
    EXPECT_EQ(Item::live, 21);
}

// --- at ---

TEST_F(VectorTest, AtWithinCountReturnsElementWithoutFlags)
{
    Vector<int16_t> v;
    v.append(int16_t{7});
    ASSERT_NE(v.at(0), nullptr);
    EXPECT_EQ(*v.at(0), 7);
    EXPECT_FALSE(v.outOfRange());
}

TEST_F(VectorTest, AtGrowsToExactlyIndexPlusOne)
{
    ItemVector v;
    v.sort();
    // Asking for index 5 of an empty vector creates default elements 0 to 5 and still raises the
    // out-of-range flag, so the caller can tell that the element was not there before.
    Item* item = v.at(5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(v.count(), 6);
    EXPECT_EQ(Item::live, 6);
    for (const Item& each : v) {
        EXPECT_EQ(each.id, 0);
        EXPECT_STREQ(each.name.c_str(), "");
    }
    EXPECT_TRUE(v.outOfRange());
    EXPECT_FALSE(v.isSorted());

    // Growth through at reserves exactly 21 places; append's steps of eight would have given 24.
    ASSERT_NE(v.at(20), nullptr);
    EXPECT_EQ(v.capacity(), 21);
    EXPECT_EQ(v.count(), 21);
}

TEST_F(VectorTest, AtOnFixedVectorRefusesAndKeepsElementZero)
{
    Vector<int16_t> v(4, true);
    v.append(int16_t{11});
    v.append(int16_t{22});
    EXPECT_EQ(v.at(5), nullptr);
    EXPECT_EQ(v.at(2), nullptr); // still within the capacity, but fixed
    EXPECT_EQ(v.count(), 2);
    EXPECT_TRUE(v.outOfRange());
    EXPECT_EQ(v[0], 11);
}

TEST_F(VectorTest, AtBeyondMaximumRefuses)
{
    Vector<int16_t> v(10);
    // Index 10 would need eleven elements, one above the maximum. Index 9 needs exactly ten and is
    // granted.
    EXPECT_EQ(v.at(10), nullptr);
    EXPECT_EQ(v.count(), 0);
    EXPECT_TRUE(v.outOfRange());
    EXPECT_NE(v.at(9), nullptr);
    EXPECT_EQ(v.count(), 10);
}

// --- resize, clear, removeAt ---

TEST_F(VectorTest, ResizeShrinksAndGrows)
{
    ItemVector v;
    for (int i = 0; i < 5; ++i) {
        v.append(Item(i, "x"));
    }
    EXPECT_EQ(v.resize(2), 0);
    EXPECT_EQ(v.count(), 2);
    // Shrinking destroys the three dropped items at once but keeps the storage for later use.
    EXPECT_EQ(Item::live, 2);
    EXPECT_EQ(v.capacity(), 8);
    // Resizing reserves exactly the requested 12, not the next multiple of eight.
    EXPECT_EQ(v.resize(12), 0);
    EXPECT_EQ(v.capacity(), 12);
    EXPECT_EQ(v[11].id, 0);
    EXPECT_EQ(v[1].id, 1);
    EXPECT_EQ(v.resize(0), 0);
    EXPECT_EQ(v.capacity(), 12);
    EXPECT_EQ(Item::live, 0);
}

TEST_F(VectorTest, ResizeRefusedWhenFixedOrAboveMaximum)
{
    Vector<int16_t> fixed(4, true);
    // A fixed vector refuses any resize here, even to 2, which its storage of 4 could hold.
    EXPECT_EQ(fixed.resize(2), 1);
    EXPECT_EQ(fixed.count(), 0);
    Vector<int16_t> limited(5);
    EXPECT_EQ(limited.resize(6), 1);
    EXPECT_EQ(limited.resize(5), 0);
}

TEST_F(VectorTest, ClearAndRemoveAtWorkOnFixedVectors)
{
    ItemVector v(4, true);
    v.append(Item(1, "a"));
    v.append(Item(2, "b"));
    v.append(Item(3, "c"));
    // Removal closes the gap, so "c" moves from index 2 to index 1. Index 2 then equals the count
    // and is refused.
    EXPECT_EQ(v.removeAt(1), 0);
    ASSERT_EQ(v.count(), 2);
    EXPECT_STREQ(v[1].name.c_str(), "c");
    EXPECT_EQ(v.removeAt(2), 1);
    v.clear();
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(Item::live, 0);
}

// --- Sort and find ---

TEST_F(VectorTest, FindSortsOnceUntilTheNextAppend)
{
    ItemVector v;
    for (int id : {5, 3, 9, 1}) {
        v.append(Item(id, "x"));
    }
    // find sorts first and returns the position in sorted order: 1, 3, 5, 9 puts 9 at index 3.
    EXPECT_EQ(v.find(9), 3);
    EXPECT_TRUE(v.isSorted());
    const int afterFirst = Item::compares;
    EXPECT_GT(afterFirst, 0);
    EXPECT_EQ(v.find(3), 1);
    // An unchanged counter shows that the second find did not sort again.
    EXPECT_EQ(Item::compares, afterFirst);
    v.append(Item(4, "x"));
    // The append cleared the sorted flag, so this find sorts again: in 1, 3, 4, 5, 9 the new id is
    // at index 2.
    EXPECT_EQ(v.find(4), 2);
    EXPECT_GT(Item::compares, afterFirst);
}

TEST_F(VectorTest, FindMissingKeyAndEmptyVector)
{
    ItemVector v;
    EXPECT_EQ(v.find(1), -1);
    // Searching an empty vector returns early enough to leave the sorted flag unset.
    EXPECT_FALSE(v.isSorted());
    for (int id : {10, 20, 30}) {
        v.append(Item(id, "x"));
    }
    // The keys lie below, between and above the stored ids, so the search is made to miss at both
    // ends and in the middle.
    for (int key : {0, 15, 25, 35}) {
        EXPECT_EQ(v.find(key), -1) << key;
    }
}

// Function ids 14..29 sort behind all other ids.
struct FunctionIdOrder
{
    // Adding 114 maps 14 to 128 and 29 to 143, which puts them behind ids up to 127 and keeps
    // their order among themselves.
    static int key(int id) { return id >= 14 && id <= 29 ? id + 114 : id; }
    static int compare(int a, int b) { return key(a) - key(b); }
};

TEST_F(VectorTest, SortUsesTheTypesOrder)
{
    Vector<int, FunctionIdOrder> v;
    for (int id : {1, 14, 42, 29}) {
        v.append(id);
    }
    v.sort();
    const int expected[] = {1, 42, 14, 29};
    ASSERT_EQ(v.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i], expected[i]);
    }
}

struct Entry
{
    char name[16];
    uint8_t attributes;
};

// Folders first, then names without regard to ASCII case.
struct FolderFirstOrder
{
    static int compare(const Entry& a, const Entry& b)
    {
        // Bit 0x10 marks a folder. Names are compared only when both entries are folders or
        // neither is.
        const bool aFolder = (a.attributes & 0x10) != 0;
        const bool bFolder = (b.attributes & 0x10) != 0;
        if (aFolder != bFolder) {
            return aFolder ? -1 : 1;
        }
        return strcasecmp(a.name, b.name);
    }
};

TEST_F(VectorTest, SortFoldersBeforeFiles)
{
    Vector<Entry, FolderFirstOrder> v;
    v.append(Entry{"b", 0});
    v.append(Entry{"A", 0});
    v.append(Entry{"z", 0x10});
    v.sort();
    // "z" comes first because of its folder bit, although its name is the last of the three.
    EXPECT_STREQ(v[0].name, "z");
    EXPECT_STREQ(v[1].name, "A");
    EXPECT_STREQ(v[2].name, "b");
}

struct Named
{
    const char* name;
};

struct NamePointerOrder
{
    // Selects the sorting variant for this order; the other order types here leave it out and get
    // the default.
    static constexpr VectorSort sort = VectorSort::HalvingGap;
    static int compare(const Named* a, const Named* b) { return strcasecmp(a->name, b->name); }
    static int compareKey(const char* key, const Named* e) { return strcasecmp(key, e->name); }
};

TEST_F(VectorTest, HalvingGapSortAndFindByName)
{
    Named members[] = {{"Type"}, {"data"}, {"Alpha"}, {"version"}, {"Id"}, {"beta"}, {"Zulu"}};
    Vector<const Named*, NamePointerOrder> v;
    // The loop variable must be a reference: the vector stores addresses, and a copy's address
    // would be dead after its pass.
    for (const Named& m : members) {
        v.append(&m);
    }
    EXPECT_EQ(v.find("VERSION"), 5);
    const char* expected[] = {"Alpha", "beta", "data", "Id", "Type", "version", "Zulu"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(v[i]->name, expected[i]);
    }
    EXPECT_EQ(v.find("gamma"), -1);
}

class ShellSortSizeTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ShellSortSizeTest, SortsRandomDataLikeAReferenceSort)
{
    const int size = GetParam();
    // Seeding from the size gives a failing size the same data on the next run.
    std::mt19937 random(static_cast<unsigned>(size) * 7919u);
    std::uniform_int_distribution<int> values(-50, 50); // many duplicates
    Vector<int> v;
    std::vector<int> reference;
    for (int i = 0; i < size; ++i) {
        const int value = values(random);
        ASSERT_EQ(v.append(value), 0);
        reference.push_back(value);
    }
    v.sort();
    std::sort(reference.begin(), reference.end());
    ASSERT_EQ(v.count(), size);
    for (int i = 0; i < size; ++i) {
        ASSERT_EQ(v[i], reference[i]) << "at " << i;
    }
    for (int value : {-50, 0, 50}) {
        // With duplicates, find may land on any of the equal elements, so the value is checked and
        // not the index.
        const int found = v.find(value);
        if (std::binary_search(reference.begin(), reference.end(), value)) {
            ASSERT_GE(found, 0);
            EXPECT_EQ(v[found], value);
        } else {
            EXPECT_EQ(found, -1);
        }
    }
}

// Size 0 covers sorting nothing and missing every key. From 300 on, duplicates are certain, as
// there are only 101 possible values.
INSTANTIATE_TEST_SUITE_P(Sizes, ShellSortSizeTest,
                         ::testing::Values(0, 1, 2, 23, 24, 56, 57, 58, 59, 300, 702, 2000));

TEST_F(VectorTest, SortMovesTextsWithTheirRecords)
{
    ItemVector v;
    // Sixty ids in descending order leave no record in its final place, so each text has to travel
    // with its id.
    for (int i = 60; i > 0; --i) {
        String name;
        name.appendFixed(i, 0);
        v.append(Item(i, name.c_str()));
    }
    v.sort();
    for (int i = 0; i < 60; ++i) {
        String name;
        name.appendFixed(i + 1, 0);
        EXPECT_EQ(v[i].id, i + 1);
        EXPECT_STREQ(v[i].name.c_str(), name.c_str());
    }
    EXPECT_EQ(v.find(37), 36);
}

} // namespace
