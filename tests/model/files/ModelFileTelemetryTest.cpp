/*
 * Checks that telemetry items keep their settings through the "Telem-Detect" section of the model
 * file, and what the reader does with values that do not fit. Most tests wrap hand-made elements
 * with item(), load them into an empty Model with readText() and look at telemetryItems.
 */
#include "model/support/ModelFileTestSupport.h"

#include "model/record/Model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes complete elements with their braces, one or several separated by commas.
std::string item(const std::string& members)
{
    return R"({"Telem-Detect": {"Type": "Telem-Detect", "Data": [)" + members + "]}}";
}

TEST(ModelFileTelemetryTest, RoundTripKeepsTheSettings)
{
    Model model;
    Telemetry t;
    // The id is above the signed 32-bit range, so it comes back unchanged only if its top bit
    // survives writing and reading.
    t.resetFor(0x9234A401u, 3);
    t.flags = Telemetry::FlagRepeatAnnouncement | Telemetry::FlagAnnounceOnTrigger;
    t.priority = 2;
    std::strcpy(t.label, "Altitude");
    std::strcpy(t.unit, "m");
    t.unitIndex = 2;
    t.decimals = 1;
    t.dataType = 4;
    model.telemetryItems.append(t);

    const std::string text = writeText(model);
    EXPECT_NE(text.find(R"("Telem-Detect":{"Type":"Telem-Detect","Data":[{"Type":"Telem-Dx")"),
              std::string::npos)
        << text;
    Model loaded;
    ASSERT_EQ(readText(loaded, text), 0);
    ASSERT_EQ(loaded.telemetryItems.count(), 1);
    const Telemetry& r = loaded.telemetryItems[0];
    // Copied to a local first, so that gtest binds its reference to the copy and not to the field
    // in the record.
    const uint32_t id = r.sensorId;
    EXPECT_EQ(id, 0x9234A401u);
    EXPECT_EQ(r.param, 3);
    // 0x19 covers bits 0, 3 and 4. The loaded flags must equal the masked value, so a bit outside
    // the mask may not come back set.
    EXPECT_EQ(r.flags, t.flags & 0x19);
    EXPECT_EQ(r.priority, 2);
    EXPECT_EQ(r.decimals, 1);
    EXPECT_EQ(r.dataType, 4);
    EXPECT_STREQ(r.label, "Altitude");
    EXPECT_STREQ(r.unit, "m");
    EXPECT_EQ(r.unitIndex, 2);
}

// Three treatments meet here. Priority 7 and decimals 40 are clamped to 2 and 10, unit and label
// are cut to 4 and 44 bytes, and the unit index and data type keep their low 8 bits: 258 - 256 = 2
// and 300 - 256 = 44.
TEST(ModelFileTelemetryTest, ReaderClampsAndCuts)
{
    Model model;
    const std::string label(60, 'L');
    ASSERT_EQ(readText(model, item(R"({"Type": "Telem-Dx", "ID": 500, "Param": 1, "Prio": 7,
        "Decimal": 40, "Unit": "abcdef", "UnitIDX": 258, "DataType": 300, "Label": ")" +
                                   label + R"("})")),
              0);
    ASSERT_EQ(model.telemetryItems.count(), 1);
    const Telemetry& r = model.telemetryItems[0];
    EXPECT_EQ(r.priority, 2);
    EXPECT_EQ(r.decimals, 10);
    EXPECT_STREQ(r.unit, "abcd");
    EXPECT_EQ(std::string(r.label), label.substr(0, 44));
    EXPECT_EQ(r.unitIndex, 2);
    EXPECT_EQ(r.dataType, 44);
    // The element has no "Saving" key, and without it the log flag is set.
    EXPECT_EQ(r.flags, Telemetry::FlagLog);
}

// Without a Type the element is still taken as an item because it has "UnitIDX". "Saving":0 clears
// the log flag, leaving flags at 0.
TEST(ModelFileTelemetryTest, UntypedObjectWithUnitIndexIsAnItem)
{
    Model model;
    ASSERT_EQ(readText(model, item(R"({"ID": 500, "Param": 2, "UnitIDX": 1, "Saving": 0})")), 0);
    ASSERT_EQ(model.telemetryItems.count(), 1);
    EXPECT_EQ(model.telemetryItems[0].flags, 0);
    EXPECT_EQ(model.telemetryItems[0].unitIndex, 1);
}

TEST(ModelFileTelemetryTest, MissingIdOrParamEndsTheLoad)
{
    for (const char* element :
         {R"({"Type": "Telem-Dx", "Param": 1})", R"({"Type": "Telem-Dx", "ID": 1})"}) {
        // A new model for each element, so the second load does not depend on the first. A missing
        // ID or Param gives result 2.
        Model model;
        EXPECT_EQ(readText(model, item(element)), 2) << element;
    }
}

TEST(ModelFileTelemetryTest, ListHoldsAtMost80Items)
{
    std::string members;
    // Two more elements than the list takes, with Param from 0 to 81. The surplus is dropped and
    // the load succeeds.
    for (int i = 0; i < 82; ++i) {
        members += (i ? "," : "") + std::string(R"({"Type":"Telem-Dx","ID":1000,"Param":)") +
                   std::to_string(i) + "}";
    }
    Model model;
    ASSERT_EQ(readText(model, item(members)), 0);
    EXPECT_EQ(model.telemetryItems.count(), Telemetry::MaxItems);
    // The items arrive in ascending Param order, yet a loaded list does not count as sorted.
    EXPECT_FALSE(model.telemetryItems.isSorted());
}

// A long label is cut at the start of a character, never inside one.
TEST(ModelFileTelemetryTest, LongLabelIsCutAtACharacterBoundary)
{
    Model model;
    // 43 bytes, then a two-byte character across the 44-byte limit.
    const std::string label = std::string(43, 'L') + "\xC3\x84" + "tail";
    ASSERT_EQ(readText(model, item(R"({"Type": "Telem-Dx", "ID": 500, "Param": 1, "Label": ")" +
                                   label + R"("})")),
              0);
    ASSERT_EQ(model.telemetryItems.count(), 1);
    // 43 + 2 = 45 bytes would pass the limit of 44, so the whole character goes; a plain cut at 44
    // would leave its first byte alone at the end.
    EXPECT_EQ(std::string(model.telemetryItems[0].label), std::string(43, 'L'));
}

} // namespace
