/*
 * Checks the colour scheme list, which stays empty until the first select fills it with the
 * built-in schemes and returns the chosen one. Selecting moves the selected index, and clear drops
 * both entries and selection. Names come from the shared locale.
 */
#include "model/system/ColourSchemeList.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ColourSchemeListTest, FirstSelectionFillsTheList)
{
    ColourSchemeList list;
    EXPECT_FALSE(list.isFilled());
    EXPECT_EQ(list.indexOf(13), -1);
    EXPECT_EQ(list.selectedIndex(), -1);

    const ColourScheme* dark = list.select(22);
    ASSERT_NE(dark, nullptr);
    EXPECT_TRUE(list.isFilled());
    EXPECT_EQ(list.count(), BuiltinColourSchemeCount);
    EXPECT_EQ(dark->id, 22);
    EXPECT_EQ(dark->colors[7], 0x50000000u);
    // Id 22 sits at index 9 and id 13 at index 0, so index and id must not be mixed up.
    EXPECT_EQ(list.selectedIndex(), 9);
}

TEST(ColourSchemeListTest, IdsWithoutSchemeGiveBlue)
{
    ColourSchemeList list;
    for (int id = 0; id <= 12; ++id) {
        // Going back to 22 first makes the fallback move the selection from 9 to 0 on each round.
        list.select(22);
        const ColourScheme* scheme = list.select(id);
        ASSERT_NE(scheme, nullptr);
        EXPECT_EQ(scheme->id, 13) << id;
        EXPECT_EQ(list.selectedIndex(), 0) << id;
    }
}

TEST(ColourSchemeListTest, ClearEmptiesTheList)
{
    ColourSchemeList list;
    list.select(14);
    list.clear();
    EXPECT_FALSE(list.isFilled());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(list.at(0), nullptr);
}

TEST(ColourSchemeListTest, NamesFollowTheLanguage)
{
    ColourSchemeList list;
    list.select(13);
    EXPECT_STREQ(list.names()[0], "Blue");
    ASSERT_EQ(appLocale().storeText(textNumber(TextId::Blue), "Bleu"), 0);
    EXPECT_STREQ(list.names()[0], "Bleu");
    EXPECT_EQ(list.names().count(), BuiltinColourSchemeCount);
    // The locale outlives this test, so the built-in text is put back for later ones.
    appLocale().storeText(textNumber(TextId::Blue), Locale::builtinText(TextId::Blue));
}

TEST(ColourSchemeListTest, EverySchemeHasItsOwnIdAndAnUnusedLastColour)
{
    for (int i = 0; i < BuiltinColourSchemeCount; ++i) {
        const ColourScheme& scheme = builtinColourSchemes()[i];
        EXPECT_EQ(scheme.colors[16], 0u) << i;
        EXPECT_EQ(scheme.nameKind, ColourScheme::NameIsTextNumber) << i;
        // Comparing with the earlier schemes only still covers each pair once.
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(builtinColourSchemes()[j].id, scheme.id);
        }
    }
}

} // namespace
