/*
 * Checks the selection of colour schemes, the two small pieces of interface state next to it
 * (symmetric editing and menu positions) and the colours of the built-in schemes. The selected
 * scheme is shared by the whole program: applyColourScheme changes it and themeColor reads it, so
 * the fixture selects scheme 13 again after each test. The last test bypasses the selection and
 * draws the scheme table itself into an image in memory.
 */
#include "gui/ColourScheme.h"
#include "gui/GuiNotifier.h"
#include "gui/MenuPositions.h"
#include "model/system/Config.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SchemeColour
{
    int id;
    int index;
    // The top byte is the opacity, so 0x50000000 is a translucent colour.
    uint32_t colour;
};

class ColourSchemeTest : public ::testing::Test
{
protected:
    // Later tests read colours from the same global selection and would otherwise depend on the
    // order of the tests.
    void TearDown() override { applyColourScheme(13); }
};

TEST_F(ColourSchemeTest, ThemeColorReadsTheSelectedScheme)
{
    static constexpr SchemeColour cases[] = {
        {13, 0, 0xFFFFF1E0}, {13, 15, 0xFFF88800}, {22, 0, 0xFF2F2F2F},
        {22, 7, 0x50000000}, {17, 8, 0xFF1E2F9D},  {16, 10, 0xFF7178FF},
        {19, 2, 0xFF2B5EEC}, {21, 13, 0xFF383838}, {14, 16, 0},
    };
    for (const SchemeColour& c : cases) {
        applyColourScheme(c.id);
        EXPECT_EQ(themeColor(c.index), c.colour) << "scheme " << c.id << " colour " << c.index;
    }
}

TEST_F(ColourSchemeTest, IndicesOutsideTheTableGiveZero)
{
    EXPECT_EQ(themeColor(-1), 0u);
    EXPECT_EQ(themeColor(ColourScheme::ColourCount), 0u);
}

TEST_F(ColourSchemeTest, UnknownIdsSelectBlue)
{
    for (int id : {0, 12, 23, 255}) {
        // Selecting 22 first makes the fall back to 13 a real change in each pass; without it, a
        // call that did nothing would pass too. The ids 12 and 23 lie just outside the known range
        // of 13 to 22.
        applyColourScheme(22);
        EXPECT_EQ(applyColourScheme(id)->id, 13) << id;
        EXPECT_EQ(themeColor(ColourBackground), 0xFFFFF1E0u);
    }
    // Only the low byte of the id counts.
    EXPECT_EQ(applyColourScheme(0x100 + 22)->id, 22);
}

TEST_F(ColourSchemeTest, IndexLookupNeedsAFilledList)
{
    // An empty list makes lookups answer with -1, null or 0. Applying a scheme fills it again.
    colourSchemeList().clear();
    EXPECT_EQ(findColourSchemeIndex(13), -1);
    EXPECT_EQ(colourSchemeAt(0), nullptr);
    EXPECT_EQ(colourSchemeNames(nullptr), 0);

    applyColourScheme(18);
    EXPECT_EQ(findColourSchemeIndex(13), 0);
    // Positions do not follow the ids: 18 is at position 3, not at 18 - 13 = 5.
    EXPECT_EQ(findColourSchemeIndex(18), 3);
    EXPECT_EQ(findColourSchemeIndex(12), -1);
    EXPECT_EQ(colourSchemeAt(9)->id, 22);
    EXPECT_EQ(colourSchemeAt(10), nullptr);
    EXPECT_EQ(colourSchemeAt(-1), nullptr);
}

TEST_F(ColourSchemeTest, NamesFollowListOrder)
{
    applyColourScheme(13);
    const char* const* names = nullptr;
    // Stops the test on failure, as names might still be null and is indexed next.
    ASSERT_EQ(colourSchemeNames(&names), BuiltinColourSchemeCount);
    EXPECT_STREQ(names[0], "Blue");
    EXPECT_STREQ(names[3], "Dark Green");
    EXPECT_STREQ(names[9], "Dark");
}

TEST_F(ColourSchemeTest, SettingsSelectTheSchemeThroughTheNotifier)
{
    // The notifier is global, so the one found here is put back at the end. That happens after the
    // settings return to 13, while the GUI notifier can still pass the change on.
    UiNotifier* previous = uiNotifier();
    installGuiNotifier();
    appConfig().setColor(20);
    EXPECT_EQ(currentColourScheme()->id, 20);
    EXPECT_EQ(themeColor(ColourFocus), 0xFF3092F4u);
    // The settings keep no scheme of this test for the next ones.
    appConfig().setColor(13);
    setUiNotifier(previous);
}

// The toggle returns the new state. Two toggles leave the global flag on, as the test found it.
TEST(SymmetricEditTest, StartsOnAndToggles)
{
    EXPECT_TRUE(isSymmetricEdit());
    EXPECT_FALSE(toggleSymmetricEdit());
    EXPECT_TRUE(toggleSymmetricEdit());
    EXPECT_TRUE(isSymmetricEdit());
}

TEST(MenuPositionsTest, RememberedUntilReset)
{
    EXPECT_EQ(menuPosition(MenuPositionGroup), MenuPositionNone);
    setMenuPosition(MenuPositionGroup, 4);
    setMenuPosition(MenuPositionEntry, 7);
    // MenuPositionCount is one past the last valid menu: writing there does nothing and reading
    // gives MenuPositionNone.
    setMenuPosition(MenuPositionCount, 9); // ignored
    EXPECT_EQ(menuPosition(MenuPositionGroup), 4);
    EXPECT_EQ(menuPosition(MenuPositionEntry), 7);
    EXPECT_EQ(menuPosition(MenuPositionCount), MenuPositionNone);
    resetMenuPositions();
    for (int m = 0; m < MenuPositionCount; ++m) {
        EXPECT_EQ(menuPosition(m), MenuPositionNone) << m;
    }
}

// All ten schemes, one row each, colours 0..16 left to right; each cell is
// blended over a checkerboard so that translucent colours show.
TEST(ColourSchemeSwatchTest, AllSchemesMatchTheGoldenImage)
{
    constexpr int cell = 24;
    constexpr int width = ColourScheme::ColourCount * cell;
    constexpr int height = BuiltinColourSchemeCount * cell;
    std::vector<uint8_t> rgb(width * height * 3);
    for (int row = 0; row < BuiltinColourSchemeCount; ++row) {
        const ColourScheme& scheme = builtinColourSchemes()[row];
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t c = scheme.colors[x / cell];
                const int alpha = static_cast<int>(c >> 24);
                // Squares of 6 pixels, four to a cell. As four is even, the pattern runs on from
                // row to row although y restarts at 0.
                const int backdrop = ((x / 6 + y / 6) % 2) ? 0xC0 : 0x40;
                uint8_t* pixel = &rgb[((row * cell + y) * width + x) * 3];
                for (int channel = 0; channel < 3; ++channel) {
                    const int value = static_cast<int>((c >> (8 * channel)) & 0xFF);
                    // Alpha 255 gives the colour itself and alpha 0 the backdrop. For 0x50000000
                    // alpha is 80, so a channel over 0xC0 becomes 192 * 175 / 255 = 131, and over
                    // 0x40 it becomes 43.
                    pixel[channel] =
                        static_cast<uint8_t>((value * alpha + backdrop * (255 - alpha)) / 255);
                }
            }
        }
    }
    EXPECT_TRUE(matchesGoldenImage("colour_schemes", rgb.data(), width, height));
}

} // namespace
