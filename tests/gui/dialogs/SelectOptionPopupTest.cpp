/*
 * Checks a popup that picks a telemetry source for an OptionSelector in two levels: a list of
 * categories, and the sources of one category under a Back row. The fixture fills parallel lists
 * of sources and names, and the tests either build the popup directly and read its title, rows,
 * icons and focus, or drive it with timed keys through the harness. Row values change meaning with
 * the level: categories in the top list, source indexes inside a category. Timed tests must
 * schedule everything before pushForm, which runs the loop until the forms have closed; the log
 * then tells which selections were notified.
 */
#include "../ValueBoxTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ScreenIcons.h"
#include "gui/Keys.h"
#include "gui/dialogs/SelectOptionPopup.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace value_box_test;

// Source indexes of the standard list.
enum Source : uint16_t
{
    // The order must match the add calls in addStandardSources, because these values are used as
    // indexes into the lists filled there.
    None,
    Timer1,
    Timer2,
    Battery,
    ServoTelemetry,
    RxVoltage,
    LuaWindow,
};

class SelectOptionPopupTest : public LoopFixture
{
protected:
    // Appends to all three lists together, so sources[i] and names[i] describe the same source.
    // Adding to one alone would shift the names against the sources.
    void add(uint8_t type, int32_t id, uint8_t param, const char* name)
    {
        sources.append(TimerTelemList{type, id, param});
        owned.push_back(std::make_unique<String>(name));
        names.append(owned.back().get());
    }
    // None, two timers, a system value, servo telemetry, a sensor, a Lua window.
    void addStandardSources()
    {
        add(TimerTelemList::TypeEmpty, 0, 0, "---");
        add(TimerTelemList::TypeTimer, 1, 0, "Timer 1");
        add(TimerTelemList::TypeTimer, 2, 0, "Timer 2");
        add(TimerTelemList::TypeBuiltinTile, 3, 0, "Battery");
        // Same type as Battery; the id, 14 instead of 3, is what puts this tile in a category of
        // its own.
        add(TimerTelemList::TypeBuiltinTile, 14, 0, "Servo Telemetry");
        add(TimerTelemList::TypeTelemetry, 700, 1, "RX Voltage");
        add(TimerTelemList::TypeLuaWindow, 0x1234, 1, "Lua App");
    }
    OptionSelector* selector(int selected)
    {
        auto* box = new OptionSelector(&sources, &names, fontForRole(0), false);
        box->select(selected);
        // Attached after select, so the starting selection does not appear in the log.
        log.attach(*box);
        return box;
    }
    SelectOptionPopup* popup()
    {
        return dynamic_cast<SelectOptionPopup*>(harness->manager.topForm());
    }

    // The text of each row: the label of a row, the Back label itself.
    static std::vector<std::string> rowTexts(SelectOptionPopup& p)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < p.childCount(); ++i) {
            FormComponent* row = p.childAt(i);
            // Back is a TextLabel placed directly in the popup; the other rows are containers with
            // the icon at child 0 and the text at child 1.
            if (auto* back = dynamic_cast<TextLabel*>(row)) {
                texts.emplace_back(back->text.c_str());
                continue;
            }
            FormComponent* text = row->childAt(1);
            // A source or the none row has an Lbel, a category row a TextLabel, so the type of the
            // text child has to be tested before reading it.
            if (auto* label = dynamic_cast<Lbel*>(text))
                texts.emplace_back(label->text.c_str());
            else
                texts.emplace_back(static_cast<TextLabel*>(text)->text.c_str());
        }
        return texts;
    }
    static const ImageData* rowIcon(SelectOptionPopup& p, int row)
    {
        // Not for the Back row, which has no icon child; the cast is unchecked.
        return static_cast<Buttonbox*>(p.childAt(row)->childAt(0))->icon;
    }
    std::vector<uint16_t> rowValues(SelectOptionPopup& p) const
    {
        // Copied to a std::vector so that it compares directly with the expected list.
        return {p.rowValues.begin(), p.rowValues.end()};
    }

    Vector<TimerTelemList> sources;
    Vector<String*> names;
    // Owns the strings that names points to. Each is allocated separately, so its address stays
    // valid when this vector grows.
    std::vector<std::unique_ptr<String>> owned;
    ValueLog<OptionSelector> log{[](OptionSelector& b) { return b.selected; }};
};

TEST_F(SelectOptionPopupTest, OpensOnTheLevelOfTheSelectedSource)
{
    addStandardSources();
    std::unique_ptr<OptionSelector> box(selector(Timer2));
    SelectOptionPopup p(box.get());
    EXPECT_STREQ(p.title->c_str(), "Select Option: Timers");
    EXPECT_EQ(p.level, CategoryTimers);
    EXPECT_EQ(rowTexts(p), (std::vector<std::string>{"Back", "Timer 1", "Timer 2"}));
    // Back takes row 0 with the value 0, so sources start at row 1; Timer2, source 2, is therefore
    // at row 2 and gets the focus.
    EXPECT_EQ(rowValues(p), (std::vector<uint16_t>{0, Timer1, Timer2}));
    EXPECT_EQ(p.focusIndex, 2);
    EXPECT_EQ(static_cast<Lbel*>(p.childAt(2)->childAt(1))->font, fontForRole(1));
    EXPECT_EQ(static_cast<Lbel*>(p.childAt(1)->childAt(1))->font, fontForRole(0));
    EXPECT_EQ(rowIcon(p, 1), &builtinIcon(BuiltinIcon::Timer));
    EXPECT_FALSE(p.childAt(1)->childAt(0)->isEnabled());
    auto* back = static_cast<TextLabel*>(p.childAt(0));
    EXPECT_EQ(back->padding, 30);
    EXPECT_TRUE(back->textFlags & TextLabel::StartsWithBack);
    EXPECT_FALSE(back->textFlags & TextLabel::ShowMarker);
    // The popup opened inside the category rather than from the category list, so there is no
    // category row to return to.
    EXPECT_EQ(p.backFocus, -1);
    EXPECT_EQ(p.boxStyle, Frame::BoxRoundRect);
    EXPECT_STREQ(p.softKeys[4].text()->c_str(), "Ok");
}

TEST_F(SelectOptionPopupTest, CategoryListShowsThePresentCategoriesInOrder)
{
    addStandardSources();
    std::unique_ptr<OptionSelector> box(selector(None));
    SelectOptionPopup p(box.get());
    EXPECT_STREQ(p.title->c_str(), "Select Option");
    // Level 0 is the category list; inside a category the level is that category's value.
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(rowTexts(p), (std::vector<std::string>{"---", "System", "Timers", "Lua",
                                                     "Servo Telemetry", "Telemetry"}));
    // These are category values, distinct powers of two, and not source indexes. The rows follow a
    // display order of their own, not the numeric one.
    EXPECT_EQ(rowValues(p), (std::vector<uint16_t>{16, 8, 2, 64, 4, 1}));
    EXPECT_EQ(rowIcon(p, 0), &builtinIcon(BuiltinIcon::CrossBig));
    EXPECT_EQ(rowIcon(p, 1), &screenIcon(ScreenIcon::Globe));
    EXPECT_EQ(rowIcon(p, 3), &screenIcon(ScreenIcon::AppWindow));
    EXPECT_EQ(rowIcon(p, 4), &screenIcon(ScreenIcon::Servo));
    EXPECT_EQ(rowIcon(p, 5), &screenIcon(ScreenIcon::Sliders));
    EXPECT_TRUE(static_cast<TextLabel*>(p.childAt(2)->childAt(1))->textFlags &
                TextLabel::ShowMarker);
    auto* none = static_cast<Lbel*>(p.childAt(0)->childAt(1));
    EXPECT_EQ(none->padding, 30);
    // The none row has the font of a selected row because source 0 is the current selection.
    EXPECT_EQ(none->font, fontForRole(1));
    EXPECT_EQ(p.focusIndex, 0);
}

TEST_F(SelectOptionPopupTest, SystemAndServoTelemetrySplitOnTheTile)
{
    addStandardSources();
    std::unique_ptr<OptionSelector> box(selector(Battery));
    SelectOptionPopup p(box.get());
    EXPECT_EQ(rowTexts(p), (std::vector<std::string>{"Back", "Battery"}));
    EXPECT_EQ(rowIcon(p, 1), &screenIcon(ScreenIcon::Globe));
    struct Case
    {
        uint16_t category;
        const char* title;
        std::vector<std::string> rows;
    } cases[] = {
        {CategoryServoTelemetry, "Select Option: Servo Telemetry", {"Back", "Servo Telemetry"}},
        {CategoryTelemetry, "Select Option: Telemetry", {"Back", "RX Voltage"}},
        {CategoryLua, "Select Option: Lua", {"Back", "Lua App"}},
    };
    for (const Case& c : cases) {
        // Rebuilds the same popup for another category: title and rows are replaced, so nothing of
        // the previous level may be left in rowTexts.
        p.buildLevel(c.category);
        EXPECT_STREQ(p.title->c_str(), c.title);
        EXPECT_EQ(rowTexts(p), c.rows);
        if (c.category != CategoryLua) {
            EXPECT_EQ(rowIcon(p, 1), nullptr) << c.title;
        }
    }
}

TEST_F(SelectOptionPopupTest, EscapeClimbsToTheCategoriesAndThenCloses)
{
    addStandardSources();
    OptionSelector* box = selector(Timer1);
    // The starting values differ from the expected ones, so a probe that never ran fails the test.
    int focusAfterEsc = 0;
    uint16_t levelAfterEsc = 99;
    int formsAfterSecondEsc = 0;
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->holdKey(KEY_ESC, 300, 400);
    harness->at(500, [&] {
        focusAfterEsc = popup()->focusIndex;
        levelAfterEsc = popup()->level;
    });
    // The first Esc climbed from Timers to the categories; this one, at the top level, closes the
    // popup and leaves the host form.
    harness->holdKey(KEY_ESC, 600, 700);
    harness->at(800, [&] { formsAfterSecondEsc = harness->manager.formCount(); });
    harness->closeEverythingAt(900);
    harness->manager.pushForm(std::make_unique<HostForm>(box), false);

    EXPECT_EQ(levelAfterEsc, 0);
    // No row is focused after climbing, since the popup was opened directly on the Timers level.
    EXPECT_EQ(focusAfterEsc, -1);
    EXPECT_EQ(formsAfterSecondEsc, 1);
    EXPECT_TRUE(log.values.empty());
}

TEST_F(SelectOptionPopupTest, BackReturnsToTheCategoryItCameFrom)
{
    addStandardSources();
    OptionSelector* box = selector(None);
    uint16_t levelInside = 0;
    int focusInside = -1;
    uint16_t levelBack = 99;
    int focusBack = -1;
    harness->holdKey(KEY_ENTER, 100, 200);
    // KEY_UP moves to the next row here: the focus goes from 0 to 1 and then to 2.
    harness->holdKey(KEY_UP, 300, 350); // System
    harness->holdKey(KEY_UP, 400, 450); // Timers
    harness->at(500, [&] { EXPECT_TRUE(matchesGoldenScreen("select_option_categories")); });
    harness->holdKey(KEY_ENTER, 600, 700);
    harness->at(800, [&] {
        levelInside = popup()->level;
        focusInside = popup()->focusIndex;
        EXPECT_TRUE(matchesGoldenScreen("select_option_timers"));
    });
    harness->holdKey(KEY_ENTER, 900, 1000); // on Back
    harness->at(1100, [&] {
        levelBack = popup()->level;
        focusBack = popup()->focusIndex;
    });
    harness->holdKey(KEY_ESC, 1200, 1300); // closes the popup
    harness->closeEverythingAt(1400);
    harness->manager.pushForm(std::make_unique<HostForm>(box), false);

    // The last step is at 1400, so this holds only if the loop ends soon after it.
    EXPECT_LT(harness->clock.now, 2000);
    EXPECT_EQ(levelInside, CategoryTimers);
    // The selected source is None, which is not in this category, so the focus starts on Back.
    EXPECT_EQ(focusInside, 0);
    EXPECT_EQ(levelBack, 0);
    // Row 2 is Timers, the category that was entered; Back puts the focus there again, unlike Esc
    // after a direct opening.
    EXPECT_EQ(focusBack, 2);
    EXPECT_TRUE(log.values.empty());
}

TEST_F(SelectOptionPopupTest, ChoosingASourceSelectsItOnlyWhenItChanged)
{
    struct Case
    {
        // For KEY_DOWN the popup opens on Timer2 at row 2, Down goes to row 1, and Enter gives
        // result 1 and one notification of Timer1. Choosing the source already selected gives 0
        // and no notification.
        uint32_t key;
        int startsAt;
        int64_t result;
        std::vector<int32_t> notified;
    } cases[] = {
        {KEY_ENTER, Timer2, 0, {}},      // the selected one
        {KEY_DOWN, Timer2, 1, {Timer1}}, // one row back, then Enter
        {KEY_5, RxVoltage, 0, {}},       // F5 works as Enter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The harness goes first, and the lists whose addresses its box was given are cleared
        // after it. names is cleared before owned because it points to the strings there.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        log.values.clear();
        sources.clear();
        names.clear();
        owned.clear();
        addStandardSources();
        OptionSelector* box = selector(c.startsAt);
        int64_t result = -1;
        int forms = 0;
        harness->holdKey(KEY_ENTER, 100, 200);
        // KEY_DOWN just moves the focus, so it needs an Enter to choose; the other keys choose by
        // themselves. Both ways are finished before the probe at 600.
        if (c.key == KEY_DOWN) {
            harness->holdKey(KEY_DOWN, 300, 350);
            harness->holdKey(KEY_ENTER, 400, 450);
        } else {
            harness->holdKey(c.key, 400, 450);
        }
        harness->at(600, [&] {
            result = harness->manager.lastResult;
            forms = harness->manager.formCount();
        });
        harness->closeEverythingAt(700);
        harness->manager.pushForm(std::make_unique<HostForm>(box), false);
        EXPECT_EQ(forms, 1);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(log.values, c.notified);
    }
}

TEST_F(SelectOptionPopupTest, NoneRowSelectsSourceZero)
{
    addStandardSources();
    OptionSelector* box = selector(Timer1);
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->holdKey(KEY_ESC, 300, 350); // category list, nothing focused
    harness->holdKey(KEY_UP, 400, 450);  // the none row
    harness->holdKey(KEY_5, 500, 550);
    harness->closeEverythingAt(700);
    harness->manager.pushForm(std::make_unique<HostForm>(box), false);
    // The none row carries the value 16 in the category list, yet the selector must receive source
    // index 0. From no focus at all, a single KEY_UP reaches this first row.
    EXPECT_EQ(log.values, (std::vector<int32_t>{None}));
}

TEST_F(SelectOptionPopupTest, EmptySourcesShowOnlyTheTitle)
{
    std::unique_ptr<OptionSelector> box(selector(0));
    SelectOptionPopup p(box.get());
    EXPECT_EQ(p.level, 0);
    // With no sources there are no category rows and no Back row either.
    EXPECT_EQ(p.childCount(), 0);
    EXPECT_STREQ(p.title->c_str(), "Select Option");
}

TEST_F(SelectOptionPopupTest, LongListsKeepSourceIndexesPastTheByte)
{
    add(TimerTelemList::TypeEmpty, 0, 0, "---");
    for (int i = 1; i < 300; ++i)
        add(TimerTelemList::TypeTelemetry, 1000 + i, 0, ("Sensor " + std::to_string(i)).c_str());
    // 290 does not fit in a byte, where it would become 290 - 256 = 34.
    std::unique_ptr<OptionSelector> box(selector(290));
    SelectOptionPopup p(box.get());
    ASSERT_EQ(p.level, CategoryTelemetry);
    // The none source is not listed in this category and Back takes its place at row 0, so row and
    // source index agree: row 290 holds source 290.
    EXPECT_EQ(p.focusIndex, 290);
    EXPECT_EQ(p.rowValues[290], 290);
}

} // namespace
