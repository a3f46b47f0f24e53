/*
 * Feeds a key scanner invented button masks and elapsed times, so the timing rules are checked
 * without real waiting. A scan takes the mask and the milliseconds passed, stores a repeat count
 * and gives back one event or 0. The order of the calls matters, because the scanner carries state
 * from one to the next: a new one ignores keys until it has seen an empty mask, which is what
 * readyScanner supplies.
 */
#include "gui/KeyScanner.h"
#include "gui/Keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Scan
{
    int32_t event;
    int32_t repeat;
};

// Scans `mask` every `step` ms for `durationMs`; collects the events.
std::vector<Scan> scanFor(KeyScanner& scanner, uint32_t mask, int durationMs, int step = 20)
{
    std::vector<Scan> out;
    // Makes one scan per step, so 2000 ms at 20 ms are 100 scans; an empty result means that none
    // of them gave an event.
    for (int t = 0; t < durationMs; t += step) {
        int32_t repeat = 0;
        const int32_t event = scanner.scan(mask, &repeat, step);
        if (event != 0)
            out.push_back({event, repeat});
    }
    return out;
}

KeyScanner readyScanner()
{
    KeyScanner scanner;
    int32_t repeat = 0;
    scanner.scan(0, &repeat, 20); // leaves the start-up wait for release
    return scanner;
}

} // namespace

TEST(KeyScannerTest, PressesAreIgnoredUntilEverythingWasReleasedAtStart)
{
    KeyScanner scanner;
    EXPECT_TRUE(scanFor(scanner, KEY_ENTER, 2000).empty());
    int32_t repeat = 0;
    EXPECT_EQ(scanner.scan(0, &repeat, 20), 0);
    EXPECT_EQ(scanner.scan(KEY_ENTER, &repeat, 20), KEY_ENTER);
    EXPECT_EQ(repeat, 1);
}

TEST(KeyScannerTest, HeldKeyRepeatsAfter800ThenEvery100Ms)
{
    KeyScanner scanner = readyScanner();
    int32_t repeat = 0;
    ASSERT_EQ(scanner.scan(KEY_ENTER, &repeat, 20), KEY_ENTER);
    // The check comes before the time is added: 40 further scans of 20 ms.
    int scans = 0;
    int32_t event = 0;
    while (event == 0) {
        event = scanner.scan(KEY_ENTER, &repeat, 20);
        ++scans;
    }
    EXPECT_EQ(scans, 41);
    EXPECT_EQ(repeat, 2);
    for (int expected = 3; expected <= 5; ++expected) {
        scans = 0;
        event = 0;
        while (event == 0) {
            event = scanner.scan(KEY_ENTER, &repeat, 20);
            ++scans;
        }
        // 0, 20, 40, 60, 80 are at most 99: the sixth scan repeats.
        EXPECT_EQ(scans, 6) << "repeat " << expected;
        EXPECT_EQ(repeat, expected);
    }
    EXPECT_EQ(scanner.scan(0, &repeat, 20), KEY_RELEASED);
    EXPECT_EQ(scanner.scan(0, &repeat, 20), 0);
}

TEST(KeyScannerTest, LeftoverAbove80MsIsDropped)
{
    KeyScanner scanner = readyScanner();
    int32_t repeat = 0;
    scanner.scan(KEY_ESC, &repeat, 300);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scanner.scan(KEY_ESC, &repeat, 300), 0);   // 0, 300, 600 -> 900
    EXPECT_EQ(scanner.scan(KEY_ESC, &repeat, 300), KEY_ESC); // 100 left, kept as 80
    EXPECT_EQ(repeat, 2);
    // Had the full 100 ms been kept, this scan would already repeat; with 80 it stays silent and
    // the next one, finding 380, repeats.
    EXPECT_EQ(scanner.scan(KEY_ESC, &repeat, 300), 0); // 80 -> 380
    EXPECT_EQ(scanner.scan(KEY_ESC, &repeat, 300), KEY_ESC);
    EXPECT_EQ(repeat, 3);
}

TEST(KeyScannerTest, SecondKeyAndPartialReleaseReportTheRightKey)
{
    KeyScanner scanner = readyScanner();
    int32_t repeat = 0;
    EXPECT_EQ(scanner.scan(KEY_ENTER, &repeat, 20), KEY_ENTER);
    EXPECT_EQ(scanner.scan(KEY_ENTER | KEY_ESC | KEY_5, &repeat, 20), KEY_5);
    EXPECT_EQ(repeat, 1);
    // Dropping one of several keys is no release: the scan names a key that is still down, and
    // KEY_RELEASED comes with the empty mask.
    EXPECT_EQ(scanner.scan(KEY_ENTER | KEY_ESC, &repeat, 20), KEY_ESC);
    EXPECT_EQ(scanner.scan(KEY_ENTER, &repeat, 20), KEY_ENTER);
    EXPECT_EQ(scanner.scan(0, &repeat, 20), KEY_RELEASED);
}

TEST(KeyScannerTest, WaitReleaseSwallowsPressesButReportsTheRelease)
{
    KeyScanner scanner = readyScanner();
    int32_t repeat = 0;
    EXPECT_EQ(scanner.scan(KEY_ENTER, &repeat, 20), KEY_ENTER);
    scanner.waitRelease = true;
    // The 2000 ms run far past the 800 ms at which a held key would repeat, so the silence shows
    // the flag at work.
    EXPECT_TRUE(scanFor(scanner, KEY_ENTER, 2000).empty());
    // Unlike the empty scan that ends the start-up wait, this one reports a release, and it clears
    // the flag.
    EXPECT_EQ(scanner.scan(0, &repeat, 20), KEY_RELEASED);
    EXPECT_FALSE(scanner.waitRelease);
}

// A key pressed during the hold stays ignored after it until it is let go.
TEST(KeyScannerTest, KeysPressedDuringAHoldAreIgnoredUntilReleased)
{
    KeyScanner scanner = readyScanner();
    scanner.holdKeys(500);
    EXPECT_TRUE(scanFor(scanner, 0, 300).empty());
    int32_t repeat = 0;
    // 300 of the 500 ms are gone, so this press falls within the hold; the scans after it outlast
    // the hold and the key stays ignored.
    EXPECT_EQ(scanner.scan(KEY_5, &repeat, 20), 0);
    EXPECT_TRUE(scanFor(scanner, KEY_5, 2000).empty());
    EXPECT_EQ(scanner.holdMs(), 0);
    EXPECT_EQ(scanner.scan(0, &repeat, 20), 0);
    EXPECT_EQ(scanner.scan(KEY_5, &repeat, 20), KEY_5);
}

TEST(KeyScannerTest, DisabledKeysAreNotSeen)
{
    KeyScanner scanner = readyScanner();
    scanner.enabledKeys = ~static_cast<uint32_t>(KEY_MENU);
    int32_t repeat = 0;
    EXPECT_EQ(scanner.scan(KEY_MENU, &repeat, 20), 0);
    EXPECT_EQ(scanner.scan(KEY_MENU | KEY_1, &repeat, 20), KEY_1);
}

TEST(KeyScannerTest, IdleTimeCountsWithoutKeysUpTo32000)
{
    KeyScanner scanner;
    int32_t repeat = 0;
    // 200 scans of 200 ms add up to 40000 ms, past the limit, so the count must stop at 32000.
    for (int i = 0; i < 200; ++i)
        scanner.scan(0, &repeat, 200);
    EXPECT_EQ(scanner.idleMs(), 32000);
    scanner.scan(KEY_1, &repeat, 20);
    EXPECT_EQ(scanner.idleMs(), 0);
    scanner.scan(0, &repeat, 60);
    EXPECT_EQ(scanner.idleMs(), 60);
}
