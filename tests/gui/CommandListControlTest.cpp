/*
 * Checks an entry that shows a command's label and a gauge of its value, and that opens an
 * overview form on Enter. Paint tests read single pixels or compare with a golden image; the Enter
 * test runs the form loop. The overview form comes from a factory registered in the global
 * FormTable, so OverviewRequests is put there to record the request, and the fixture replaces it
 * after each test. Label and value are set directly on the entry, as no device stands behind it.
 */
#include "ValueBoxTestSupport.h"

#include "devices/desc/DeviceRecords.h"
#include "graphics/LcdBridge.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/CommandListControl.h"
#include "platform/Locale.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

using namespace value_box_test;

// What the registered overview factory was asked for.
struct OverviewRequests
{
    // The factories are static functions without an object, so their record is static too. It
    // outlives a test, which is why a test that counts must reset it first.
    static inline int count = 0;
    static inline CommandDescription lastArgument = nullptr;

    static std::unique_ptr<Form> make(CommandDescription argument)
    {
        ++count;
        lastArgument = argument;
        return std::make_unique<AnsweringForm>(0);
    }
    // Acts as an overview that is not available: the factory is registered but gives no form.
    static std::unique_ptr<Form> none(CommandDescription) { return nullptr; }
};

class CommandListControlTest : public ValueBoxFixture
{
protected:
    void TearDown() override
    {
        // The table is global, so the recording factory must not stay for the tests that follow.
        FormTable::add(form_key::CommandOverview, &OverviewRequests::none);
        ValueBoxFixture::TearDown();
    }

    // Column x of a 20-pixel high entry painted in a 100-pixel cell at
    // (100, 100), as '#' for theme colour 10 else '.'.
    std::string gaugeColumn(CommandListControl& entry)
    {
        paintIn(entry, 100, 100, 100, 20);
        std::string out;
        // With a padding of 10 this is x = 185, a column inside the gauge. The string runs from
        // the top row to the bottom row.
        const int x = 100 + 100 - entry.padding - 5;
        for (int y = 0; y < 20; ++y)
            out += pixel(x, 100 + y) == theme(ColourEdit) ? '#' : '.';
        return out;
    }
};

TEST_F(CommandListControlTest, Construction)
{
    const DevCommand description;
    CommandListControl entry(&description, fontForRole(0));
    // The entry keeps the address, so the description has to outlive it.
    EXPECT_EQ(entry.commandRef, &description);
    EXPECT_EQ(entry.padding, 10);
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_EQ(entry.commandLabel[0], 0);
    EXPECT_EQ(entry.commandValue, 0);
    EXPECT_EQ(entry.preferredWidth(), -1);
    EXPECT_EQ(entry.preferredHeight(), fontHeight(fontForRole(0)));
    entry.setLabel("Throttle-Curve");
    // Labels are cut after nine characters.
    EXPECT_STREQ(entry.commandLabel, "Throttle-");
}

TEST_F(CommandListControlTest, ValuesNearTheEndsSnapAndBarsGrowFromTheMiddle)
{
    struct Case
    {
        int16_t value;
        int16_t stored;
        // Row 10 is the middle and is lit even for 0. Positive values grow upwards, 4000 reaching
        // row 1, and negative ones downwards, -4000 reaching row 18. Values beyond the ends draw
        // no longer bar: 4200 looks like 4000.
        const char* column;
    } cases[] = {
        {3850, 4000, ".##########........."},   {3800, 3800, "..#########........."},
        {-4100, -4000, "..........#########."}, {-4300, -4300, "..........#########."},
        {4199, 4000, ".##########........."},   {4200, 4200, ".##########........."},
        {0, 0, "..........#........."},
    };
    for (const Case& c : cases) {
        CommandListControl entry(nullptr, fontForRole(0));
        entry.height = 20;
        entry.setLabel("Gain");
        entry.commandValue = c.value;
        // Painting has a side effect: a value less than 200 away from 4000 or -4000 is replaced by
        // that end. So 3850 and 4199 become 4000, while 3800 and 4200 stay. The stored value must
        // therefore be checked after the paint.
        EXPECT_EQ(gaugeColumn(entry), c.column) << c.value;
        EXPECT_EQ(entry.commandValue, c.stored) << c.value;
    }
}

TEST_F(CommandListControlTest, EntryWithoutTextShowsDots)
{
    Frame frame(-1, 5, 0, 0); // the focus is elsewhere
    auto* other = new CommandListControl(nullptr, fontForRole(0));
    auto* entry = new CommandListControl(nullptr, fontForRole(0));
    frame.addChild(other);
    frame.addChild(entry);
    other->focus();
    const int h = fontHeight(fontForRole(0));
    entry->setDisabled(true);
    paintIn(*entry, 100, 100, 100, h);
    // The dots end at the padding, at x = 190. That splits the cell into three parts: nothing to
    // the left, ink in the dots' own box, and nothing in the last 10 columns.
    const int32_t dotsX = 100 + 90 - textWidth(fontForRole(0), "...");
    int inkLeft = 0, inkRight = 0;
    for (int y = 100; y < 100 + h; ++y) {
        for (int x = 100; x < dotsX; ++x)
            inkLeft += pixel(x, y) != theme(ColourBackground);
        for (int x = dotsX; x < 190; ++x)
            inkRight += pixel(x, y) != theme(ColourBackground);
    }
    EXPECT_EQ(inkLeft, 0);
    EXPECT_GT(inkRight, 0);
    int beyond = 0; // no list mark right of the dots
    for (int y = 100; y < 100 + h; ++y)
        for (int x = 190; x < 200; ++x)
            beyond += pixel(x, y) != theme(ColourBackground);
    EXPECT_EQ(beyond, 0);
}

TEST_F(CommandListControlTest, EnterOpensTheOverviewAndNotifies)
{
    FormTable::add(form_key::CommandOverview, &OverviewRequests::make);
    OverviewRequests::count = 0;
    const DevCommand description;
    auto* entry = new CommandListControl(&description, fontForRole(0));
    ValueLog<CommandListControl> log{[](CommandListControl& e) { return e.commandValue; }};
    log.attach(*entry);
    EXPECT_FALSE(entry->handleEvent(KEY_UP, 1));
    // Key and close are set up before pushForm, since both have taken effect when it returns. The
    // close at 600 also ends the overview that Enter has opened.
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->closeEverythingAt(600);
    harness->manager.pushForm(std::make_unique<HostForm>(entry), false);
    EXPECT_EQ(OverviewRequests::count, 1);
    EXPECT_EQ(OverviewRequests::lastArgument, &description);
    EXPECT_EQ(log.values.size(), 1u);

    // Without an overview form the entry still reports Enter.
    FormTable::add(form_key::CommandOverview, &OverviewRequests::none);
    CommandListControl alone(nullptr, fontForRole(0));
    // The same log now follows a second entry, so its count goes on from 1 to 2.
    log.attach(alone);
    EXPECT_TRUE(alone.handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(log.values.size(), 2u);
}

TEST_F(CommandListControlTest, EntriesMatchGolden)
{
    Frame frame(-1, 5, 0, 0);
    struct Line
    {
        const char* name;
        const char* label;
        int16_t value;
        bool disabled;
    } lines[] = {
        {"Gain", "Ch 5", 2500, false},
        {"Mode", "Gear", -4000, false},
        {"Rate", "", 0, false},
        {"Trim", "", 0, true},
        {"Volume", "Slider 1", 100, true},
        {"Pitch", "P1", -1200, false},
    };
    for (const Line& l : lines) {
        auto* entry =
            addSettingLine(frame, l.name, new CommandListControl(nullptr, fontForRole(0)), 160);
        entry->setLabel(l.label);
        entry->commandValue = l.value;
        entry->setDisabled(l.disabled);
    }
    // The second line has the focus in this frame. The frame painted below it has a single entry,
    // focused itself, to show the focus with a positive value.
    frame.childAt(1)->focus();
    display->clear(0xFF000000 | themeColor(ColourBackground));
    Canvas canvas(&screen);
    canvas.setRect(10, 10, 320, 220);
    canvas.paintControl(frame, false);
    Frame single(-1, 5, 0, 0);
    auto* inside =
        addSettingLine(single, "Focus", new CommandListControl(nullptr, fontForRole(0)), 160);
    inside->setLabel("Aux");
    inside->commandValue = 3000;
    inside->focus();
    Canvas lower(&screen);
    lower.setRect(10, 235, 320, 40);
    lower.paintControl(single, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("command_list_entries", 0, 0, 340, 280));
}

} // namespace
