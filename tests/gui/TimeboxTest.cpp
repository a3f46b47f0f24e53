/*
 * Checks a time field that works either as a clock time or as a signed duration, from its limits
 * on construction to key-driven editing. Enter moves through the parts and leaves after the last,
 * Esc moves back, and Up and Down change the current part. The field numbers are 0 for the sign, 1
 * for hours, 2 for minutes and 3 for seconds; a clock time has no sign part and starts at 1.
 * Values are compared in milliseconds, and a log collects what the field reported at each
 * notification.
 */
#include "ValueBoxTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Timebox.h"

#include <climits>
#include <memory>
#include <string>

namespace {

using namespace value_box_test;

constexpr int32_t H = 3600000;
constexpr int32_t M = 60000;
constexpr int32_t S = 1000;

// The sign appears only in duration mode, so a clock time reads "23:01:01" and a duration
// "+25:01:01".
std::string timeOf(const Timebox& box)
{
    char text[24];
    std::snprintf(text, sizeof text, "%s%02u:%02u:%02u",
                  box.durationMode ? (box.negative ? "-" : "+") : "", box.hours, box.minutes,
                  box.seconds);
    return text;
}

class TimeboxTest : public ValueBoxFixture
{
protected:
    // Replaces the box of an earlier call, so a pointer returned before is no longer valid. The
    // log is attached again because each box carries its own notify handler.
    Timebox* make(bool duration, int32_t ms, bool showHours = true)
    {
        box = std::make_unique<Timebox>(duration, ms, fontForRole(0));
        if (!showHours)
            box->timeFlags &= static_cast<uint8_t>(~Timebox::ShowHours);
        log.attach(*box);
        return box.get();
    }

    std::unique_ptr<Timebox> box;
    ValueLog<Timebox> log{[](Timebox& b) { return b.milliseconds(); }};
};

TEST_F(TimeboxTest, ConstructionFromMilliseconds)
{
    struct Case
    {
        bool duration;
        int32_t ms;
        const char* shown;
        int32_t back;
    } cases[] = {
        {false, 25 * H + M + S, "01:01", 23 * H + M + S},
        {true, 25 * H + M + S, "+25:01:01", 25 * H + M + S},
        {true, -(H + 2 * M + 3 * S), "-01:02:03", -(H + 2 * M + 3 * S)},
        {false, -(H + 2 * M + 3 * S), "00:00:00", 0},
        {true, 120 * H + 999, "+99:00:00", 99 * H},
        {true, 59 * S + 999, "+00:00:59", 59 * S},
        {true, INT_MIN, "-99:31:23", -(99 * H + 31 * M + 23 * S)},
    };
    // Clock hours are held at 23, not wrapped, so 25:01:01 becomes 23:01:01, and a negative clock
    // time becomes zero. Durations are held at 99 hours while minutes and seconds survive: INT_MIN
    // is 596 h 31 min 23.648 s below zero and gives -99:31:23. Milliseconds below a full second
    // are dropped.
    for (const Case& c : cases) {
        Timebox* b = make(c.duration, c.ms);
        const std::string shown = timeOf(*b);
        // Looks for a part of the text only, which is why the first case can give just "01:01";
        // the full clock text is checked after the loop.
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown << " for " << c.ms;
        EXPECT_EQ(b->milliseconds(), c.back) << c.ms;
    }
    Timebox b(false, 25 * H + M + S, fontForRole(0));
    EXPECT_EQ(timeOf(b), "23:01:01");
    EXPECT_EQ(b.padding, 10);
    EXPECT_EQ(b.timeFlags, Timebox::ShowHours);
    EXPECT_EQ(b.field, 0);
    EXPECT_EQ(b.preferredWidth(), -1);
    EXPECT_EQ(b.preferredHeight(), fontHeight(fontForRole(0)));
}

TEST_F(TimeboxTest, SetTimeLimitsEachPartAsASignedByte)
{
    struct Case
    {
        bool duration, negative;
        int32_t h, m, s;
        const char* stored;
    } cases[] = {
        {true, true, 120, 60, 61, "-99:59:59"},
        {false, true, 24, 5, 6, "23:05:06"},
        {true, false, -1, -5, 300, "+00:00:44"}, // 300 as a signed byte is 44
        {true, false, 255, 0, 0, "+00:00:00"},   // 255 is -1
    };
    // Each part is narrowed to a signed byte first and limited afterwards. 120 hours fit the byte
    // and are cut to 99, while 255 turns into -1 and is raised to 0. In clock mode the sign is
    // dropped.
    for (const Case& c : cases) {
        Timebox b(c.duration, c.negative, c.h, c.m, c.s, fontForRole(0));
        EXPECT_EQ(timeOf(b), c.stored);
        // Starts opposite to the sign passed in, so in the duration cases a time() that failed to
        // write its first argument would be noticed.
        bool negative = !c.negative;
        uint8_t h = 0, m = 0, s = 0;
        EXPECT_EQ(b.time(negative, h, m, s), b.negative != 0);
        EXPECT_EQ(negative, b.negative != 0);
        // The parts carry no sign, so the total is made positive before the comparison.
        EXPECT_EQ(h * H + m * M + s * S, b.milliseconds() * (negative ? -1 : 1));
    }
}

// Fields visited by a sequence of keys: E Enter, X Esc; '.' when editing
// was left (recording the field after it).
struct NavigationCase
{
    bool duration;
    bool showHours;
    const char* keys;
    const char* fields;
};

// Writes one entry with a trailing space per key, which is why the expected strings end in a
// space. Any letter other than E is sent as Esc.
std::string walk(Timebox& b, const char* keys)
{
    std::string out;
    for (const char* k = keys; *k; ++k) {
        EXPECT_TRUE(b.handleEvent(*k == 'E' ? KEY_ENTER : KEY_ESC, 1)) << keys;
        out += b.isEditing() ? std::to_string(b.field) : "." + std::to_string(b.field);
        out += ' ';
    }
    return out;
}

TEST_F(TimeboxTest, EnterAndEscWalkTheParts)
{
    // Esc on the first part leaves editing with the field at 255, one below zero in an unsigned
    // byte, and the next Enter begins at the first part again. With hours hidden, part 1 is
    // skipped both ways: 0 goes to 2, and Esc goes from 2 to 0.
    const NavigationCase cases[] = {
        {false, true, "EEEE", "1 2 3 .0 "},   {false, true, "EX", "1 .255 "},
        {false, true, "EEXX", "1 2 1 .255 "}, {false, true, "EXE", "1 .255 1 "},
        {true, true, "EEEEE", "0 1 2 3 .0 "}, {true, true, "EEXX", "0 1 0 .255 "},
        {false, false, "EEE", "2 3 .0 "},     {false, false, "EX", "2 .255 "},
        {true, false, "EEEE", "0 2 3 .0 "},   {true, false, "EEXX", "0 2 0 .255 "},
    };
    for (const NavigationCase& c : cases) {
        Timebox* b = make(c.duration, 0, c.showHours);
        EXPECT_EQ(walk(*b, c.keys), c.fields)
            << "duration " << c.duration << " hours " << c.showHours << " keys " << c.keys;
    }
}

TEST_F(TimeboxTest, KeysOutsideEditingAreNotHandled)
{
    Timebox* b = make(true, 0);
    for (int key : {KEY_UP, KEY_DOWN, KEY_ESC, KEY_MENU, KEY_1})
        EXPECT_FALSE(b->handleEvent(key, 1));
    // Once editing has begun, Menu is consumed though it does nothing to the value, while 5 is
    // still passed on. Starting to edit sends no notification.
    b->handleEvent(KEY_ENTER, 1);
    EXPECT_TRUE(b->handleEvent(KEY_MENU, 1));
    EXPECT_FALSE(b->handleEvent(KEY_5, 1));
    EXPECT_TRUE(log.values.empty());
}

TEST_F(TimeboxTest, StepsStopAtTheLimitsWithoutCarry)
{
    struct Case
    {
        bool duration;
        int32_t ms;
        int enters;
        int key;
        int32_t after;
    } cases[] = {
        {false, 5 * H, 2, KEY_DOWN, 5 * H},                 // minutes 00 stay
        {false, 5 * H + 59 * M, 2, KEY_UP, 5 * H + 59 * M}, // no carry into the hours
        {false, 23 * H, 1, KEY_UP, 23 * H},
        {true, 23 * H, 2, KEY_UP, 24 * H},
        {true, 99 * H, 2, KEY_UP, 99 * H},
        {true, 10 * S, 4, KEY_DOWN, 9 * S},
        {true, 10 * S, 1, KEY_DOWN, -10 * S}, // the sign toggles on both keys
        {true, -10 * S, 1, KEY_UP, 10 * S},
    };
    // The number of Enters picks the part: two reach the minutes of a clock time but the hours of
    // a duration, which has the sign in front.
    for (const Case& c : cases) {
        Timebox* b = make(c.duration, c.ms);
        for (int i = 0; i < c.enters; ++i)
            b->handleEvent(KEY_ENTER, 1);
        log.values.clear();
        EXPECT_TRUE(b->handleEvent(c.key, 1));
        EXPECT_EQ(b->milliseconds(), c.after) << c.ms;
        // One notification is expected for the step even when the value was already at its limit
        // and did not move.
        EXPECT_EQ(log.values, (std::vector<int32_t>{c.after}));
    }
}

TEST_F(TimeboxTest, LastEnterWaitsForRelease)
{
    Timebox* b = make(false, 0);
    b->handleEvent(KEY_ENTER, 1);
    b->handleEvent(KEY_ENTER, 1);
    // The first two Enters reached the minutes. The third goes to the seconds and must not set the
    // flag; the fourth leaves editing and must, so the flag has to be clear beforehand.
    harness->manager.tick(); // no key down: clears the flag of the start
    ASSERT_FALSE(harness->manager.waitingForRelease());
    b->handleEvent(KEY_ENTER, 1);
    EXPECT_FALSE(harness->manager.waitingForRelease());
    b->handleEvent(KEY_ENTER, 1);
    EXPECT_FALSE(b->isEditing());
    EXPECT_TRUE(harness->manager.waitingForRelease());
}

} // namespace
