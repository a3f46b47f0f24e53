/*
 * Checks constant tables and the lookups built on them: kana keyboard tables and the groups of
 * display items. The kana part first makes sure that entries are single characters and sit at
 * fixed indexes, then that adding a sound mark finds the right partner character. The display part
 * maps an item's kind, parameter and final byte to a group, and pins the order in which the groups
 * are offered.
 */
#include "platform/StartupState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KanaTablesTest, EveryEntryIsOneCharacter)
{
    for (const KanaTables* tables : {&hiraganaTables, &katakanaTables}) {
        for (const String& key : tables->mainKeys) {
            // Counts characters and not bytes, as one kana takes three bytes in UTF-8. Two
            // characters in one entry would hint at a missing comma between literals, which shifts
            // the entries after it.
            EXPECT_EQ(key.utf8Length(), 1) << key.c_str();
        }
        for (const String& key : tables->voiced) {
            EXPECT_EQ(key.utf8Length(), 1) << key.c_str();
        }
    }
    // Spot checks at fixed indexes catch a missing or extra key, since one would move the later
    // entries.
    EXPECT_STREQ(hiraganaTables.mainKeys[0].c_str(), "あ");
    EXPECT_STREQ(hiraganaTables.mainKeys[38].c_str(), "゛");
    EXPECT_STREQ(katakanaTables.mainKeys[47].c_str(), "ン");
    EXPECT_STREQ(katakanaTables.mainKeys[49].c_str(), "X");
    EXPECT_STREQ(katakanaTables.smallKana[8].c_str(), "ッ");
}

TEST(KanaTablesTest, MarksReplaceByPosition)
{
    struct Case
    {
        const KanaTables* tables;
        const char* character;
        KanaMark mark;
        const char* result; // null: the mark does not apply
    };
    // A mark also converts between the two marked forms, so "ぱ" with the voiced mark becomes "ば".
    // Characters without such a partner give null, as does a hiragana character looked up in the
    // katakana tables.
    const Case cases[] = {
        {&hiraganaTables, "か", KanaMark::Voiced, "が"},
        {&hiraganaTables, "と", KanaMark::Voiced, "ど"},
        {&hiraganaTables, "ぱ", KanaMark::Voiced, "ば"},
        {&hiraganaTables, "は", KanaMark::SemiVoiced, "ぱ"},
        {&hiraganaTables, "ぼ", KanaMark::SemiVoiced, "ぽ"},
        {&hiraganaTables, "か", KanaMark::SemiVoiced, nullptr},
        {&hiraganaTables, "あ", KanaMark::Voiced, nullptr},
        {&katakanaTables, "ス", KanaMark::Voiced, "ズ"},
        {&katakanaTables, "ピ", KanaMark::Voiced, "ビ"},
        {&katakanaTables, "ベ", KanaMark::SemiVoiced, "ペ"},
        {&katakanaTables, "か", KanaMark::Voiced, nullptr},
    };
    for (const Case& c : cases) {
        const String* marked = kanaWithMark(*c.tables, c.character, c.mark);
        if (c.result == nullptr) {
            EXPECT_EQ(marked, nullptr) << c.character;
        } else {
            // A null result has to end the test here, because the next line reads through the
            // pointer.
            ASSERT_NE(marked, nullptr) << c.character;
            EXPECT_STREQ(marked->c_str(), c.result);
        }
    }
    EXPECT_EQ(kanaWithMark(hiraganaTables, nullptr, KanaMark::Voiced), nullptr);
}

TEST(DisplayItemGroupTest, GroupOfEachKind)
{
    struct Case
    {
        uint8_t kind;
        int32_t parameter;
        uint8_t finalByte;
        uint8_t group;
    };
    // The rows fit a kind read from its low three bits: 8 acts like 0, 0x0A like 2 and 12 like 4.
    // A parameter of 0 makes kind 1 empty, but not kind 2 with a final byte of 1. Kind 3 is split
    // by its parameter, 14 for servo telemetry and 7 for system.
    const Case cases[] = {
        {1, 0, 0, DisplayGroupEmpty},
        {0, 5, 1, DisplayGroupEmpty},
        {8, 5, 0, DisplayGroupEmpty},
        {1, 3, 0, DisplayGroupTimers},
        {2, 0, 1, DisplayGroupTelemetry},
        {0x0A, 1234, 2, DisplayGroupTelemetry},
        {3, 14, 0, DisplayGroupServoTelemetry},
        {3, 7, 0, DisplayGroupSystem},
        {4, 99, 1, DisplayGroupLua},
        {12, 99, 2, DisplayGroupLua},
        {5, 1, 0, DisplayGroupNone},
        {7, 1, 1, DisplayGroupNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayItemGroup(c.kind, c.parameter, c.finalByte), c.group)
            << int(c.kind) << " " << c.parameter << " " << int(c.finalByte);
    }
}

TEST(DisplayItemGroupTest, PopupOrder)
{
    // The loop below runs to kDisplayItemGroupCount, so a new group needs a value here as well, or
    // the loop reads past the end of this array.
    const uint8_t expected[] = {DisplayGroupSystem, DisplayGroupTimers, DisplayGroupLua,
                                DisplayGroupServoTelemetry, DisplayGroupTelemetry};
    for (int i = 0; i < kDisplayItemGroupCount; ++i) {
        EXPECT_EQ(kDisplayItemGroupOrder[i].group, expected[i]);
    }
    // The Lua group has no text id, so code that shows the list must handle an empty value.
    EXPECT_EQ(kDisplayItemGroupOrder[2].textId, std::nullopt);
    EXPECT_EQ(kDisplayItemGroupOrder[3].textId, TextId::ServoTelemetry);
}

} // namespace
