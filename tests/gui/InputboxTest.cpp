#include "InputSourceTestSupport.h"
#include "WidgetTestSupport.h"

#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/dialogs/InputSelectDialog.h"
#include "gui/widgets/Inputbox.h"
#include "platform/HostBridge.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace input_source_test;
using value_box_test::addSettingLine;
using value_box_test::HostForm;

constexpr int CellX = 20;
constexpr int CellY = 20;
constexpr int CellW = 200;

class InputboxTest : public InputSourceFixture
{
protected:
    // Paints the box in a cell and counts the pixels of `colour` in the
    // meter column (10 px left of the right padding).
    int meterPixels(Inputbox& box, uint32_t colour)
    {
        const int h = fontHeight(box.font);
        paintIn(box, CellX, CellY, CellW, h);
        const int right = CellX + CellW - box.padding;
        int n = 0;
        for (int y = CellY; y < CellY + h; ++y)
            for (int x = right - Inputbox::MeterWidth; x < right; ++x)
                n += pixel(x, y) == (colour & 0xFFFFFF);
        return n;
    }
    int indicatorPixels(Inputbox& box, uint32_t colour)
    {
        const int h = fontHeight(box.font);
        paintIn(box, CellX, CellY, CellW, h);
        const int right = CellX + CellW - box.padding;
        int n = 0;
        for (int y = CellY; y < CellY + h; ++y)
            for (int x = right - Inputbox::IndicatorWidth; x < right; ++x)
                n += pixel(x, y) == (colour & 0xFFFFFF);
        return n;
    }
};

TEST_F(InputboxTest, NullSourceIsEmptyAndSizesFollowTheName)
{
    const int32_t font = fontForRole(0);
    Inputbox box(nullptr, font);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(box.padding, 10);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_EQ(box.source.flags & SwitchItem::FlagProportionalAllowed, 0);
    EXPECT_EQ(box.preferredHeight(), fontHeight(font));
    const String name = box.source.name();
    EXPECT_EQ(box.preferredWidth(), textWidth(font, name.c_str()) + 5 + 20 + 16);

    const SwitchItem stick = proportionalSource(StickSlot, true);
    Inputbox named(&stick, font);
    EXPECT_FALSE(named.isEmpty());
    EXPECT_EQ(named.preferredWidth(), textWidth(font, "P1") + 5 + 20 + 16);
}

TEST_F(InputboxTest, SwitchShowsCheckWhileOnAndCrossWhileOff)
{
    const SwitchItem item = physicalSwitch(TwoPositionSlot, 4000);
    Inputbox box(&item, fontForRole(0));
    control(TwoPositionSlot).value = 4000;
    EXPECT_GT(indicatorPixels(box, theme(ColourTitleText)), 10);
    EXPECT_EQ(indicatorPixels(box, theme(ColourAlert)), 0);
    control(TwoPositionSlot).value = -4000;
    EXPECT_GT(indicatorPixels(box, theme(ColourAlert)), 10);
}

TEST_F(InputboxTest, LevelMeterFollowsTheSource)
{
    struct Case
    {
        bool fullRange;
        int16_t value;
        int levelRows; // rows of the 8 px wide level
    } cases[] = {
        {true, 3900, -1}, // snapped to full scale: the whole upper half
        {true, 2000, -2}, // half of the upper half
        {true, -4000, -1}, {false, -2000, 0},
        {false, 4000, -3}, // standing on the bottom, full height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const SwitchItem item = proportionalSource(StickSlot, c.fullRange);
        Inputbox box(&item, fontForRole(0));
        const int h = fontHeight(box.font);
        control(StickSlot).value = c.fullRange ? c.value : static_cast<int16_t>(2 * c.value - 4000);
        const int halfRows = (h - 2) / 2;
        const int expectedRows = c.levelRows == -1   ? halfRows
                                 : c.levelRows == -2 ? halfRows * 2000 / 4000
                                 : c.levelRows == -3 ? h - 2
                                                     : 0;
        // The full-range centre line adds 10 pixels of the same colour; a
        // level below it starts on the line.
        const int line = c.fullRange ? (c.value < 0 ? 2 : 10) : 0;
        EXPECT_EQ(meterPixels(box, themeColor(ColourEdit)), expectedRows * 8 + line);
    }
}

TEST_F(InputboxTest, EnterOpensTheDialogAndNotifiesOnceAfterIt)
{
    const uint32_t closingKeys[] = {KEY_ESC, KEY_5};
    for (uint32_t key : closingKeys) {
        SCOPED_TRACE(key);
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        auto* box = new Inputbox(nullptr, fontForRole(0));
        int notifications = 0;
        bool dialogSeen = false;
        box->notifyHandler = [&notifications] { ++notifications; };
        auto* host = new HostForm(box);
        harness->holdKey(KEY_ENTER, 100, 150);
        harness->at(300, [&] {
            dialogSeen = dynamic_cast<InputSelectDialog*>(harness->manager.topForm()) != nullptr;
            EXPECT_EQ(notifications, 0);
        });
        harness->holdKey(key, 400, 450);
        harness->at(600, [&] {
            EXPECT_EQ(harness->manager.topForm(), host);
            EXPECT_EQ(notifications, 1);
            screenManager().closeForm();
        });
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(std::unique_ptr<Form>(host), true);
        EXPECT_TRUE(dialogSeen);
    }
}

TEST_F(InputboxTest, ChoosesBySwitchMovementAndFromTheLists)
{
    // The loop samples the host window's widgets every tick: switch "Sa".
    struct Widgets : HostInputs
    {
        int inputValue(int index) override { return index == SwitchSlot ? position : 0; }
        int position = -4000;
    } widgets;
    setHostInputs(&widgets);
    appConfig().controls.setType(SwitchSlot, PhysicalControl::TypeThreePosition);
    auto* box = new Inputbox(nullptr, fontForRole(0));
    auto* host = new HostForm(box);
    std::vector<std::string> names;
    box->notifyHandler = [&names, box] { names.push_back(box->source.name().c_str()); };
    // By movement: Enter, flip the switch, Ok.
    harness->holdKey(KEY_ENTER, 100, 150);
    harness->at(300, [&] { widgets.position = 4000; });
    harness->at(450, [] { EXPECT_TRUE(matchesGoldenScreen("inputbox_dialog_detected")); });
    harness->holdKey(KEY_5, 500, 550);
    // From the lists: Enter, F4 (clear), F1 (lists), two rows down, Enter
    // (Sequencer), one row down, Enter (Q1), Ok.
    harness->holdKey(KEY_ENTER, 700, 750);
    harness->holdKey(KEY_4, 900, 950);
    harness->holdKey(KEY_1, 1100, 1150);
    harness->holdKey(KEY_UP, 1300, 1330);
    harness->holdKey(KEY_UP, 1400, 1430);
    harness->holdKey(KEY_ENTER, 1500, 1550);
    harness->holdKey(KEY_UP, 1700, 1730);
    harness->at(1850, [] { EXPECT_TRUE(matchesGoldenScreen("inputbox_dialog_sequencers")); });
    harness->holdKey(KEY_ENTER, 1900, 1950);
    harness->holdKey(KEY_5, 2100, 2150);
    harness->at(2300, [] { screenManager().closeForm(); });
    harness->closeEverythingAt(10000);
    harness->manager.pushForm(std::unique_ptr<Form>(host), true);
    setHostInputs(nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"Sa", "Q1"}));
}

TEST_F(InputboxTest, SettingLinesInEveryState)
{
    Frame frame(-1, 5, 0, 0);
    widget_test::boxInTheme(frame);
    const SwitchItem on = physicalSwitch(TwoPositionSlot, 4000);
    const SwitchItem off = physicalSwitch(ThreePositionSlot, 4000);
    const SwitchItem full = proportionalSource(StickSlot, true);
    const SwitchItem half = proportionalSource(StickSlot + 1, false);
    control(TwoPositionSlot).value = 4000;
    control(StickSlot).value = 2000;
    control(StickSlot + 1).value = 1000;
    const int32_t font = fontForRole(0);
    addSettingLine(frame, "Nothing", new Inputbox(nullptr, font), 150);
    addSettingLine(frame, "Switch on", new Inputbox(&on, font), 150);
    addSettingLine(frame, "Switch off", new Inputbox(&off, font), 150);
    addSettingLine(frame, "Full range", new Inputbox(&full, font), 150);
    addSettingLine(frame, "Half range", new Inputbox(&half, font), 150)->focus();
    display->clear(0xFF000000 | themeColor(ColourBackground));
    Canvas cell(&screen);
    cell.setRect(10, 10, 300, frame.preferredHeight());
    cell.paintControl(frame, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("inputbox_lines", 0, 0, 320, 20 + frame.preferredHeight()));
}

} // namespace
