/*
 * Checks a form that offers four trim modes and returns the chosen row as its result. One test
 * reads the rows, icons and starting focus of forms built directly; the other schedules keys on
 * the harness and then pushes the form, which runs until it closes and leaves its result in
 * lastResult.
 */
#include "../ValueBoxTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ScreenIcons.h"
#include "gui/Keys.h"
#include "gui/dialogs/TrimModeSelectForm.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "support/GoldenImage.h"

namespace {

class TrimModeSelectFormTest : public LoopFixture
{
};

TEST_F(TrimModeSelectFormTest, RowsIconsAndStartingFocus)
{
    TrimModeSelectForm form(2);
    ASSERT_EQ(form.childCount(), 4);
    const char* texts[] = {"Global", "Separate", "Flight-Mode Group A", "Flight-Mode Group B"};
    const ImageData* icons[] = {
        &builtinIcon(BuiltinIcon::Global), &builtinIcon(BuiltinIcon::Single),
        &screenIcon(ScreenIcon::ModeGroupA), &screenIcon(ScreenIcon::ModeGroupB)};
    for (int row = 0; row < 4; ++row) {
        FormComponent* line = form.childAt(row);
        // One and a half font heights, multiplied before the integer division: a height of 15
        // would give 45 / 2 = 22.
        EXPECT_EQ(line->height, fontHeight(fontForRole(0)) * 3 / 2);
        EXPECT_STREQ(static_cast<Lbel*>(line->childAt(1))->text.c_str(), texts[row]);
        EXPECT_EQ(static_cast<Buttonbox*>(line->childAt(0))->icon, icons[row]);
        EXPECT_FALSE(line->childAt(0)->isEnabled());
    }
    EXPECT_EQ(form.focusIndex, 2);
    // A starting value outside 0 to 3 focuses the nearest row: 7 gives 3 and -2 gives 0.
    EXPECT_EQ(TrimModeSelectForm(7).focusIndex, 3);
    EXPECT_EQ(TrimModeSelectForm(-2).focusIndex, 0);
}

TEST_F(TrimModeSelectFormTest, KeysGiveTheChoice)
{
    struct Case
    {
        // From 1, KEY_UP moves to row 2 and the choosing keys return 2. The leaving keys return
        // the value passed in, whatever was focused: 7 comes back as 7, not as the focused row 3.
        int32_t current;
        uint32_t key;
        int64_t result;
    } cases[] = {
        {1, KEY_ENTER, 2}, {1, KEY_5, 2}, {7, KEY_ESC, 7}, {-2, KEY_1, -2}, {0, KEY_ESC, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        harness->holdKey(KEY_UP, 100, 150); // one row on
        harness->holdKey(c.key, 300, 400);
        if (c.current == 1)
            harness->at(250, [] { EXPECT_TRUE(matchesGoldenScreen("trim_mode_select")); });
        harness->manager.pushForm(std::make_unique<TrimModeSelectForm>(c.current), true);
        EXPECT_EQ(harness->manager.lastResult, c.result);
    }
}

} // namespace
