/*
 * Checks that text ids, their numbers and the built-in English texts agree, that numbers coming
 * from data turn into usable ids, and that a loaded language replaces the built-in texts one at a
 * time. The first two tests work on the table alone. The last one writes language files through
 * its fixture and switches a single Locale from one language to another.
 */
#include "support/TempWorkDir.h"

#include "platform/Locale.h"
#include "platform/ResultCode.h"
#include "platform/TextId.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The enumeration is generated from the built-in table: one id per text.
// Its names are unique because the compiler rejects a repeated enumerator.
static_assert(TextIdCount == 760);
static_assert(Locale::TextCount == TextIdCount);
static_assert(sizeof(TextId) == 2);

struct KnownText
{
    TextId id;
    int number;
    const char* english;
};

TEST(TextIdTest, NamesAndNumbersFollowTheBuiltInTable)
{
    const KnownText cases[] = {
        {TextId::English, 0, "English"},
        {TextId::Yes, 8, "Yes"},
        {TextId::No, 9, "No"},
        {TextId::Ok, 10, "Ok"},
        {TextId::Ellipsis, 25, "..."}, // symbols only
        {TextId::Percent, 26, "%"},    // a symbol spelled out
        {TextId::DegreesC, 32,
         "\xC2\xB0"
         "C"},
        {TextId::Num100Hz, 211, "100Hz"}, // starts with a digit
        {TextId::Stop226, 226, "Stop"},   // repeats text 40
        {TextId::ViewInputs1Of2, 232, "View Inputs (1/2)"},
        {TextId::ReallyShutdown, 304, "Really shutdown?"},
        {TextId::MoveDesiredControl, 135, "Move the desired control to active"}, // shortened
        {TextId::Unused587, 587, ""},
        {TextId::LanguageNotSupported, 759, "Language not supported"},
    };
    for (const KnownText& known : cases) {
        EXPECT_EQ(textNumber(known.id), known.number) << known.english;
        EXPECT_STREQ(Locale::builtinText(known.id), known.english) << known.number;
    }
}

TEST(TextIdTest, NumbersFromDataBecomeIdsOrPointPastTheTable)
{
    EXPECT_EQ(textIdFromNumber(10), TextId::Ok);
    EXPECT_EQ(textIdFromNumber(759), TextId::LanguageNotSupported);
    // With two-byte ids, 65536 + 10 would turn into 10, the id of Ok, if it were narrowed before
    // the range check. Numbers on either side of the table must give 760, one past the last text.
    for (int outside : {-1, 760, 65536 + 10}) {
        EXPECT_EQ(textNumber(textIdFromNumber(outside)), TextIdCount) << outside;
    }
    // Steps count in table numbers: Ok is 10, so two back is 8, Yes.
    EXPECT_EQ(textIdAfter(TextId::Ok, 1), TextId::Back);
    EXPECT_EQ(textIdAfter(TextId::Ok, -2), TextId::Yes);
    EXPECT_EQ(textNumber(textIdAfter(TextId::LanguageNotSupported, 1)), TextIdCount);

    EXPECT_EQ(resultTextId(ResultLowMemory), TextId::LowOnMemory);
    EXPECT_EQ(resultTextId(ResultControlsNotSet), TextId::OneOrMoreControls);
}

using TextIdLookupTest = TempWorkDir;

TEST_F(TextIdLookupTest, LookupGivesTheLoadedLanguagesText)
{
    // Language-file ids are text numbers + 1.
    writeFile("Lang/de/lang.jsn", "[{\"id\":11,\"text\":\"Gut\"},{\"id\":9,\"text\":\"Ja\"}]");
    Locale locale;
    ASSERT_EQ(locale.setLanguage("de", false), ResultOk);
    EXPECT_STREQ(locale.text(TextId::Ok).c_str(), "Gut");
    EXPECT_STREQ(locale.text(TextId::Yes).c_str(), "Ja");
    // The German file has no entry for No, so the built-in English text stands in.
    EXPECT_STREQ(locale.text(TextId::No).c_str(), "No");
    EXPECT_STREQ(Locale::builtinText(TextId::Ok), "Ok");

    // An empty list must also drop the German texts loaded before.
    writeFile("Lang/en/lang.jsn", "[]");
    ASSERT_EQ(locale.setLanguage("en", false), ResultOk);
    EXPECT_STREQ(locale.text(TextId::Ok).c_str(), "Ok");
    EXPECT_FALSE(locale.texts().outOfRange());

    // The number -1 becomes id 760, which reads as text 0 and raises the flag. The check that the
    // flag is still clear therefore has to come first.
    EXPECT_STREQ(locale.text(textIdFromNumber(-1)).c_str(), "English");
    EXPECT_TRUE(locale.texts().outOfRange());
}

} // namespace
