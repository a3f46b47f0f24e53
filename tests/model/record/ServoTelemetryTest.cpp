/*
 * Tests the servo telemetry records, the runtime values kept beside them, and the model functions
 * that store and find both. A record describes which answer of a device is wanted and how wide its
 * value is; the runtime entry holds the received bytes, their age and the extremes seen. The width
 * passes from the record to the runtime entry as an argument, so the two can be tested separately.
 * Several tests compare raw bytes, so they depend on the exact layout of the record.
 */
#include "model/record/Model.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The servo-telemetry entries (record operations and model look-ups) and the
// telemetry-control look-up.
namespace {

// The width has to be written after set(), because set() puts valueType back to 0.
ServoTelemetryItem entryWithWidth(uint8_t width)
{
    ServoTelemetryItem entry;
    entry.set(0x12345678, 3, 0x41);
    entry.valueType = width;
    return entry;
}

TEST(ServoTelemetryItem, ClearKeepsOnlyTheUpperTypeBits)
{
    ServoTelemetryItem entry;
    // Filling the record with a nonzero pattern makes any field that clear() forgets show up in
    // the byte comparison. Of 0xF4 only the top three bits survive, which leaves 0xE0.
    std::memset(static_cast<void*>(&entry), 0x5A, sizeof entry);
    entry.valueType = 0xF4;
    entry.clear();
    EXPECT_EQ(entry.valueType, 0xE0);
    ServoTelemetryItem expected;
    expected.valueType = 0xE0;
    EXPECT_EQ(std::memcmp(&entry, &expected, sizeof entry), 0);
}

TEST(ServoTelemetryItem, SetStoresTheAnswerIdentity)
{
    ServoTelemetryItem entry = entryWithWidth(2);
    entry.set(77, 5, 9);
    // The id is copied to a local first, so the macro binds no reference to the record's field.
    const uint32_t device = entry.deviceId;
    EXPECT_EQ(device, 77u);
    EXPECT_EQ(entry.index, 5);
    EXPECT_EQ(entry.answerKey, 9);
    EXPECT_EQ(entry.valueType, 0);
    EXPECT_TRUE(entry.inUse());
}

TEST(ServoTelemetryItem, InUseNeedsDeviceAndIndex)
{
    ServoTelemetryItem entry;
    EXPECT_FALSE(entry.inUse());
    // Either zero is enough to make the entry unused: first the index is 0 with a device given,
    // then the device is 0 with an index given.
    entry.set(5, 0, 0);
    EXPECT_FALSE(entry.inUse());
    entry.set(0, 5, 0);
    EXPECT_FALSE(entry.inUse());
}

TEST(ServoTelemetryRuntime, NumericValueReadsTheWidthSigned)
{
    struct Case
    {
        uint8_t width;
        int32_t expected;
    };
    // Value bytes FE FF FF 7F.
    const Case cases[] = {{1, -2}, {2, -2}, {4, 0x7FFFFFFE}, {3, 0x7FFFFFFE}, {0, 0x7FFFFFFE}};
    for (const Case& c : cases) {
        ServoTelemetryRuntime values;
        const uint8_t bytes[] = {0xFE, 0xFF, 0xFF, 0x7F};
        std::memcpy(values.value, bytes, sizeof bytes);
        EXPECT_EQ(values.numericValue(c.width), c.expected) << int(c.width);
    }
}

TEST(ServoTelemetryItem, FieldsFollowEachOtherWithoutGaps)
{
    struct Case
    {
        const char* field;
        size_t offset;
        size_t expected;
    };
    // The offsets follow from the sizes: index at 4 leaves four bytes for the device id, and label
    // from 10 to 55 takes 45 bytes. Reordering or widening a field shifts the ones behind it and
    // fails here.
    const Case cases[] = {
        {"pin", offsetof(ServoTelemetryItem, index), 4},
        {"protocol", offsetof(ServoTelemetryItem, answerKey), 5},
        {"number", offsetof(ServoTelemetryItem, extra), 6},
        {"addr", offsetof(ServoTelemetryItem, valueOffset), 7},
        {"size", offsetof(ServoTelemetryItem, valueType), 8},
        {"decimals", offsetof(ServoTelemetryItem, decimals), 9},
        {"label", offsetof(ServoTelemetryItem, label), 10},
        {"unit", offsetof(ServoTelemetryItem, unit), 55},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offset, c.expected) << c.field;
}

TEST(ServoTelemetryItem, ASizeByteWithTheArrivedBitReadsSixteenBitsSigned)
{
    struct Case
    {
        uint8_t low;
        uint8_t high;
        int32_t expected;
    };
    const Case cases[] = {{0xFF, 0x7F, 32767}, {0x00, 0x80, -32768}, {0xFF, 0xFF, -1}};
    for (const Case& c : cases) {
        ServoTelemetryItem entry;
        // 0x12 is the size 2 with bit 0x10 set. width() has to strip that bit, or the value would
        // be read with all four bytes and take in the 0x55 below.
        entry.valueType = 0x12;
        ServoTelemetryRuntime values;
        values.value[0] = c.low;
        values.value[1] = c.high;
        values.value[2] = 0x55; // beyond the size
        EXPECT_EQ(values.numericValue(entry.width()), c.expected)
            << int(c.low) << " " << int(c.high);
    }
}

TEST(ServoTelemetryItem, AnEmptyEntryIsZeroAndHasNoValue)
{
    const ServoTelemetryItem entry;
    ServoTelemetryItem zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&entry, &zero, sizeof entry), 0);
    EXPECT_FALSE(entry.inUse());
    // A new runtime entry has an age that means no value, which keeps it apart from a received
    // value of 0.
    EXPECT_EQ(ServoTelemetryRuntime().age, ServoTelemetryItem::NoValue);
}

TEST(ServoTelemetryRuntime, ReceiveValueTracksExtremesForNarrowWidths)
{
    ServoTelemetryRuntime entry;
    // As signed 16-bit values these are 16, -16, 256 and 5. The last one stays as the current
    // value, while the extremes keep -16 and 256 from earlier.
    const uint8_t values[][2] = {{0x10, 0x00}, {0xF0, 0xFF}, {0x00, 0x01}, {0x05, 0x00}};
    for (const auto& bytes : values) {
        entry.receiveValue(2, bytes);
    }
    EXPECT_EQ(entry.numericValue(2), 5);
    EXPECT_EQ(entry.age, 0);
    EXPECT_TRUE(entry.received);
    EXPECT_EQ(entry.minimum, -16);
    EXPECT_EQ(entry.maximum, 256);
}

TEST(ServoTelemetryRuntime, FirstValueStartsBothExtremes)
{
    ServoTelemetryRuntime entry;
    entry.receiveValue(1, reinterpret_cast<const uint8_t*>("\x20"));
    // The minimum must come from the first value; if it started at 0, a first value of 32 would
    // leave it at 0.
    EXPECT_EQ(entry.minimum, 32);
    EXPECT_EQ(entry.maximum, 32);
}

TEST(ServoTelemetryRuntime, WideAndInvalidWidthsKeepNoExtremes)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    ServoTelemetryRuntime wide;
    wide.receiveValue(4, bytes);
    EXPECT_EQ(wide.numericValue(4), 0x04030201);
    // A four-byte value is stored but the extremes are not updated, so the maximum stays 0.
    EXPECT_EQ(wide.maximum, 0);

    ServoTelemetryRuntime invalid;
    invalid.receiveValue(3, bytes);
    // With width 3 no bytes are stored, yet the age still goes to 0 as for a value that arrived.
    EXPECT_EQ(invalid.numericValue(3), 0);
    EXPECT_EQ(invalid.age, 0);
}

class ServoTelemetryModelTest : public ::testing::Test
{
protected:
    Model model;
};

TEST_F(ServoTelemetryModelTest, EntriesAreNumberedZeroToFifteen)
{
    EXPECT_EQ(model.servoTelemetryItem(0), &model.servoTelemetry[0]);
    EXPECT_EQ(model.servoTelemetryItem(15), &model.servoTelemetry[15]);
    EXPECT_EQ(model.servoTelemetryItem(16), nullptr);
    EXPECT_EQ(model.servoTelemetryItem(-1), nullptr);
}

TEST_F(ServoTelemetryModelTest, SetCopiesTheWholeRecordAndStartsItsValuesAfresh)
{
    ServoTelemetryItem record = entryWithWidth(2);
    std::strcpy(record.label, "Current");
    // A value is received beforehand so that the age check below proves that storing a record
    // discards the old value of that position.
    model.runtime.servoTelemetry[15].receiveValue(2, reinterpret_cast<const uint8_t*>("\x10\x00"));
    EXPECT_EQ(model.setServoTelemetryItem(15, record), 1);
    EXPECT_EQ(std::memcmp(&model.servoTelemetry[15], &record, sizeof record), 0);
    EXPECT_EQ(model.runtime.servoTelemetry[15].age, ServoTelemetryItem::NoValue);
    // The result is 1 for a stored record and 0 for a position outside 0 to 15.
    EXPECT_EQ(model.setServoTelemetryItem(16, record), 0);
    EXPECT_EQ(model.setServoTelemetryItem(-1, record), 0);
}

TEST_F(ServoTelemetryModelTest, FindMatchesDeviceIndexAndOffset)
{
    ServoTelemetryItem record = entryWithWidth(2);
    record.valueOffset = 4;
    ServoTelemetryItem otherOffset = record;
    otherOffset.valueOffset = 5;
    // Entry 2 differs from the query only in its offset and must be skipped. Entries 6 and 9 both
    // match, and the lower position is returned.
    model.setServoTelemetryItem(2, otherOffset);
    model.setServoTelemetryItem(6, record);
    model.setServoTelemetryItem(9, record);

    ServoTelemetryItem query = record;
    query.answerKey = 0x7E; // not compared
    query.extra = 3;
    EXPECT_EQ(model.findServoTelemetry(query), &model.servoTelemetry[6]);
    query.index = 4;
    EXPECT_EQ(model.findServoTelemetry(query), nullptr);
}

TEST_F(ServoTelemetryModelTest, TelemetryControlLookUp)
{
    EXPECT_EQ(model.telemetryControl(0), &model.telemetryControls[0]);
    ASSERT_NE(model.telemetryControl(15), nullptr);
    // The default labels count from 1, so position 15 carries M16.
    EXPECT_STREQ(model.telemetryControl(15)->shortLabel, "M16");
    EXPECT_EQ(model.telemetryControl(16), nullptr);
    EXPECT_EQ(model.telemetryControl(-1), nullptr);
}

} // namespace
