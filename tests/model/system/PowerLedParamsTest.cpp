/*
 * Checks how PowerLedParams stores a value according to the kind of its entry, marks the entry as
 * changed, and copes with indices outside the table.
 */
#include "model/system/PowerLedParams.h"

#include <gtest/gtest.h>

namespace {

TEST(PowerLedParamsTest, SetStoresByKindAndAlwaysMarksTheChange)
{
    PowerLedParams params;
    params.set(0, 7); // kind 1: the byte value
    params.set(4, 3); // kind 2: the value, identifier kept
    params.set(8, 9); // kind 0: nothing stored
    EXPECT_EQ(params.get(0), 7);
    // Kind 1 repeats the value in the identifier, whereas kind 2 leaves the identifier at 11.
    EXPECT_EQ(params[0].identifier, 7);
    EXPECT_EQ(params.get(4), 3);
    EXPECT_EQ(params[4].identifier, 11);
    EXPECT_EQ(params.get(8), 0);
    EXPECT_EQ(params[8].value, 0);
    for (int index : {0, 4, 8})
        EXPECT_EQ(params[index].changed, 1) << index;
    EXPECT_EQ(params[5].changed, 0);
}

TEST(PowerLedParamsTest, DefaultsAndIndicesOutsideTheTable)
{
    PowerLedParams params;
    EXPECT_EQ(params.get(4), 5);
    EXPECT_EQ(params.get(5), 2);
    EXPECT_EQ(params.get(6), 1);
    EXPECT_EQ(params.get(7), 255);
    EXPECT_EQ(params.get(-1), 0);
    EXPECT_EQ(params.get(PowerLedParams::Count), 0);
    // Indices on both sides of the table are ignored, so no entry gets marked.
    params.set(PowerLedParams::Count, 1);
    params.set(-1, 1);
    for (int i = 0; i < PowerLedParams::Count; ++i)
        EXPECT_EQ(params[i].changed, 0) << i;
}

} // namespace
