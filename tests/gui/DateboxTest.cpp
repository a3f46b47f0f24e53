/*
 * Drives date and time boxes with key events and paint calls, then checks the stored date, the
 * part being edited, the change notifications and the pixels. Most date tests call handleEvent
 * directly, so each key takes effect at once; one plays a timed key script through the form
 * manager instead. The paint tests first bring the boxes into the wanted state by keys or focus,
 * then paint them and compare colours or a golden image.
 */
#include "ValueBoxTestSupport.h"

#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/Timebox.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>

namespace {

using namespace value_box_test;

// Pads with zeros so that dates compare as plain text. Even 65535/255/255, the largest input used
// here, needs 13 characters and the terminator, which fits in 16 bytes.
std::string dateOf(const Datebox& box)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u", box.year, box.month, box.day);
    return text;
}

class DateboxTest : public ValueBoxFixture
{
protected:
    // A box that is editing the given field, with its value log attached.
    Datebox* editing(uint16_t y, uint8_t m, uint8_t d, uint8_t field)
    {
        // The assignment destroys the box of an earlier call, so a pointer returned before is dead
        // from here on and the log has to be attached to the new box.
        box = std::make_unique<Datebox>(y, m, d, fontForRole(0));
        log.attach(*box);
        // This first Enter only starts editing, on part 0. The loop then moves on one part per
        // Enter, so reaching the day (2) takes three in all.
        EXPECT_TRUE(box->handleEvent(KEY_ENTER, 1));
        for (uint8_t i = 0; i < field; ++i)
            box->handleEvent(KEY_ENTER, 1);
        EXPECT_TRUE(box->isEditing());
        EXPECT_EQ(box->field, field);
        return box.get();
    }

    // Declared before the log, so it is destroyed after it.
    std::unique_ptr<Datebox> box;
    // Packs the date into one number that reads like the date: 2024/02/29 is logged as 20240229.
    ValueLog<Datebox> log{[](Datebox& b) { return b.year * 10000 + b.month * 100 + b.day; }};
};

TEST_F(DateboxTest, ConstructionAndPreferredSize)
{
    const int32_t font = fontForRole(0);
    Datebox b(2024, 5, 7, font);
    EXPECT_EQ(dateOf(b), "2024/05/07");
    EXPECT_EQ(b.padding, 10);
    EXPECT_EQ(b.field, 0);
    EXPECT_TRUE(b.isEnabled());
    EXPECT_EQ(b.preferredWidth(), textWidth(font, "2024/05/07") + 20 + 8);
    EXPECT_EQ(b.preferredHeight(), fontHeight(font));
    // Zeros differ from all three expected parts, so getDate has to write each of them.
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    b.getDate(y, m, d);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(d, 7);
}

TEST_F(DateboxTest, SetDateLimitsEveryPart)
{
    // The day is limited by the length of the month that results from limiting year and month:
    // 2101/13/40 becomes 2100/12 first and so ends on 31. 2000 is a leap year but 2100 is not,
    // hence the different results for 29 February.
    struct Case
    {
        uint16_t y;
        uint8_t m, d;
        const char* stored;
    } cases[] = {
        {2024, 2, 31, "2024/02/29"},     {2100, 2, 29, "2100/02/28"},  {1999, 0, 0, "2000/01/01"},
        {2000, 2, 29, "2000/02/29"},     {2101, 13, 40, "2100/12/31"}, {2023, 4, 31, "2023/04/30"},
        {65535, 255, 255, "2100/12/31"},
    };
    Datebox b(2024, 1, 1, fontForRole(0));
    log.attach(b);
    for (const Case& c : cases) {
        // The result is 1 even when the date had to be changed to fit.
        EXPECT_EQ(b.setDate(c.y, c.m, c.d), 1);
        EXPECT_EQ(dateOf(b), c.stored) << c.y << "/" << int(c.m) << "/" << int(c.d);
    }
    // Setting the date from code does not notify; only key steps do.
    EXPECT_TRUE(log.values.empty());
}

TEST_F(DateboxTest, EnterWalksThePartsAndEndsOnTheDay)
{
    Datebox b(2024, 1, 1, fontForRole(0));
    // Outside editing these keys are reported as not handled, so the form can use them.
    EXPECT_FALSE(b.handleEvent(KEY_UP, 1));
    EXPECT_FALSE(b.handleEvent(KEY_ESC, 1));
    EXPECT_FALSE(b.handleEvent(KEY_MENU, 1));
    EXPECT_TRUE(b.handleEvent(KEY_ENTER, 1));
    EXPECT_TRUE(b.isEditing());
    EXPECT_EQ(b.field, Datebox::FieldYear);
    EXPECT_TRUE(b.handleEvent(KEY_MENU, 1));
    for (int key : {KEY_1, KEY_5, KEY_2})
        EXPECT_FALSE(b.handleEvent(key, 1));
    b.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(b.field, Datebox::FieldMonth);
    b.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(b.field, Datebox::FieldDay);
    harness->manager.tick(); // no key down: clears the flag of the start
    ASSERT_FALSE(harness->manager.waitingForRelease());
    EXPECT_TRUE(b.handleEvent(KEY_ENTER, 1));
    EXPECT_FALSE(b.isEditing());
    // Leaving the last part also takes the field back to the year, ready for the next edit.
    EXPECT_EQ(b.field, Datebox::FieldYear);
    EXPECT_TRUE(harness->manager.waitingForRelease());
}

TEST_F(DateboxTest, EscGoesBackAndLeavesFromTheYear)
{
    Datebox* b = editing(2024, 6, 15, Datebox::FieldDay);
    EXPECT_TRUE(b->handleEvent(KEY_ESC, 1));
    EXPECT_EQ(b->field, Datebox::FieldMonth);
    // From the year there is no earlier part, so the third Esc ends editing. No step was made, so
    // the date is still the one given.
    b->handleEvent(KEY_ESC, 1);
    EXPECT_EQ(b->field, Datebox::FieldYear);
    EXPECT_TRUE(b->isEditing());
    EXPECT_TRUE(b->handleEvent(KEY_ESC, 1));
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(dateOf(*b), "2024/06/15");
}

TEST_F(DateboxTest, StepsStayInsideTheCalendarAndAlwaysNotify)
{
    // A step in month or year pulls the day back when the new month is shorter: 2024/03/31 down
    // gives 2024/02/29. A step past either end of a part stays put, without wrapping or carrying
    // into the next part, as 2024/04/30 up shows.
    struct Case
    {
        uint16_t y;
        uint8_t m, d, field;
        int key;
        const char* after;
    } cases[] = {
        {2024, 3, 31, Datebox::FieldMonth, KEY_DOWN, "2024/02/29"},
        {2024, 2, 29, Datebox::FieldMonth, KEY_UP, "2024/03/29"},
        {2024, 2, 29, Datebox::FieldYear, KEY_UP, "2025/02/28"},
        {2100, 5, 5, Datebox::FieldYear, KEY_UP, "2100/05/05"},
        {2000, 5, 5, Datebox::FieldYear, KEY_DOWN, "2000/05/05"},
        {2024, 1, 5, Datebox::FieldMonth, KEY_DOWN, "2024/01/05"},
        {2024, 12, 5, Datebox::FieldMonth, KEY_UP, "2024/12/05"},
        {2024, 5, 1, Datebox::FieldDay, KEY_DOWN, "2024/05/01"},
        {2024, 4, 30, Datebox::FieldDay, KEY_UP, "2024/04/30"},
        {2024, 4, 29, Datebox::FieldDay, KEY_UP, "2024/04/30"},
    };
    for (const Case& c : cases) {
        // The log is shared by all cases. Entering the part adds nothing to it, so the single
        // value expected below comes from the step, even one stopped by a limit.
        log.values.clear();
        Datebox* b = editing(c.y, c.m, c.d, c.field);
        EXPECT_TRUE(b->handleEvent(c.key, 1));
        EXPECT_EQ(dateOf(*b), c.after) << c.y << "/" << int(c.m) << "/" << int(c.d);
        EXPECT_EQ(log.values.size(), 1u);
    }
}

TEST_F(DateboxTest, HeldKnobStepsOncePerDelivery)
{
    auto* b = new Datebox(2000, 1, 1, fontForRole(0));
    uint16_t yearAfter = 0;
    // Enter is down and up again before the knob starts at 300, so the box is already editing when
    // the steps arrive.
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->holdKey(KEY_UP, 300, 1350);
    // Copies the year after the knob's release at 1350 and before the forms close at 1600, so the
    // box need not be touched once pushForm has returned.
    harness->at(1500, [&] { yearAfter = b->year; });
    harness->closeEverythingAt(1600);
    harness->manager.pushForm(std::make_unique<HostForm>(b), false);

    int32_t deliveries = 0;
    for (const ScannedKey& key : harness->keysOf(KEY_UP))
        deliveries += key.repeat;
    // Makes sure that at least one scanned key carried a repeat above 1; otherwise the sum below
    // would prove no more than counting keys.
    EXPECT_GT(deliveries, int32_t(harness->keysOf(KEY_UP).size()));
    // Scanned keys with repeats 1, 1 and 3 would give 2005. The sum must not exceed 100, because
    // the year stops at 2100.
    EXPECT_EQ(yearAfter, 2000 + deliveries);
}

} // namespace

namespace {

class DateTimePaintTest : public ValueBoxFixture
{
};

TEST_F(DateTimePaintTest, EditedPartIsMarked)
{
    const int32_t font = fontForRole(0);
    Datebox b(2024, 3, 9, font);
    b.handleEvent(KEY_ENTER, 1);
    b.handleEvent(KEY_ENTER, 1); // the month
    paintIn(b, 100, 100, 200, fontHeight(font));
    // Right to left from 200 - 8: day, "/", month.
    const int32_t dayX = 100 + 192 - textWidth(font, "09") - 4;
    // With digits 20 wide in pairs and a slash of 6, dayX is 100 + 192 - 20 - 4 = 268 and monthX
    // is 268 - 6 - 20 - 4 = 238.
    const int32_t monthX = dayX - textWidth(font, "/") - textWidth(font, "03") - 4;
    EXPECT_EQ(pixel(monthX + 1, 100 + fontHeight(font) / 2), theme(ColourEdit));
    EXPECT_NE(pixel(dayX + 1, 100 + fontHeight(font) / 2), theme(ColourEdit));

    b.setVisible(false);
    paintIn(b, 100, 100, 200, fontHeight(font));
    EXPECT_EQ(pixel(monthX + 1, 100 + fontHeight(font) / 2), theme(ColourBackground));
}

TEST_F(DateTimePaintTest, BoxesMatchGolden)
{
    const int32_t font = fontForRole(0);
    // Each frame is a focus tree of its own, so each can show an edit.
    Frame plain(-1, 5, 0, 0);
    Frame timeEdit(-1, 5, 0, 0);
    Frame dateEdit(-1, 5, 0, 0);
    addSettingLine(plain, "Date", new Datebox(2024, 2, 29, font), 180);
    // The sum is a time of day in milliseconds, 47109000 for 13:05:09.
    auto* clock = addSettingLine(plain, "Time",
                                 new Timebox(false, 13 * 3600000 + 5 * 60000 + 9000, font), 180);
    addSettingLine(plain, "Timer", new Timebox(true, true, 1, 2, 3, font), 180);
    auto* lap = addSettingLine(plain, "Lap", new Timebox(true, 95000, font), 180);
    lap->timeFlags = 0;
    auto* alarm = addSettingLine(timeEdit, "Alarm", new Timebox(false, 7 * 3600000, font), 180);
    auto* service = addSettingLine(dateEdit, "Service", new Datebox(2100, 12, 31, font), 180);

    clock->parent->focus(); // highlighted, not editing
    alarm->handleEvent(KEY_ENTER, 1);
    alarm->handleEvent(KEY_ENTER, 1);   // the minutes
    service->handleEvent(KEY_ENTER, 1); // the year

    // The three frames cover y 10 to 160, 165 to 205 and 210 to 250, so the gaps and borders
    // inside the compared area get their colour only from this clear.
    display->clear(0xFF000000 | themeColor(ColourBackground));
    auto paintAt = [&](Frame& frame, int32_t y, int32_t h) {
        Canvas canvas(&screen);
        canvas.setRect(10, y, 320, h);
        canvas.paintControl(frame, false);
    };
    paintAt(plain, 10, 150);
    paintAt(timeEdit, 165, 40);
    paintAt(dateEdit, 210, 40);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("date_time_boxes", 0, 0, 340, 260));
}

} // namespace
