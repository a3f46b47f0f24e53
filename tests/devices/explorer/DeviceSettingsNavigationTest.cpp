// The settings form's pages, wizards, commands and check boxes, driven by
// keys in the loop against a device on a pseudo-terminal.
#include "DeviceSettingsPeer.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "support/UiText.h"

#include <string>
#include <vector>

namespace {

// The extra text is spliced in before the closing brace, so it must begin with a comma, as in ,
// "wizard": 1.
std::string linkItem(int target, const std::string& extra = "")
{
    return R"({"itemType": "link", "text": "Next", "page": )" + std::to_string(target) + extra +
           "}";
}

// Reads the page stack through the form's public accessors, so the tests compare whole paths
// instead of just the page on top.
class DeviceSettingsNavigationTest : public DeviceSettingsPeerTest
{
protected:
    // The page ids of the stack, oldest first.
    static std::vector<int> stack(const DeviceSettingsForm& form)
    {
        std::vector<int> pages;
        for (int i = 0; i < form.pageDepth(); ++i)
            pages.push_back(form.pageAt(i).page);
        return pages;
    }
};

// Page 3's link back: 255 and the page below pop, another page pushes.
TEST_F(DeviceSettingsNavigationTest, LinksBackPopThePage)
{
    // From the stack 1, 2, 3 the targets 255 and 2 both pop to 1, 2. Page 1 is on the stack too,
    // but not directly below, so it is pushed a second time.
    const struct
    {
        int target;
        std::vector<int> pages;
    } cases[] = {{255, {1, 2}}, {2, {1, 2}}, {1, {1, 2, 3, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        writeFile("Devices/Peer RX.jsn",
                  withPages(settingsPage(1, linkItem(2)) + "," + settingsPage(2, linkItem(3)) +
                            "," + settingsPage(3, linkItem(c.target))));
        freshHarness();
        std::vector<int> seen;
        runInLoop(
            [&](LoopHarness& loop) {
                // Two presses go from page 1 to page 3, the third follows the link under test.
                for (int n = 0; n < 3; ++n)
                    press(loop, KEY_ENTER, n);
                beforeKey(loop, 3, [&seen](DeviceSettingsForm& form) { seen = stack(form); });
            },
            FirstKeyMs + 3 * KeyGapMs);
        EXPECT_EQ(seen, c.pages);
    }
}

// Seventeen nested pages keep the newest sixteen; Back then walks down to
// the second page, and Back on the last entry closes the form.
TEST_F(DeviceSettingsNavigationTest, SeventeenthPageDropsTheOldest)
{
    constexpr int Pages = 17;
    std::string pages;
    // The last page links to page 18, which does not exist; the test never follows that link.
    for (int id = 1; id <= Pages; ++id)
        pages += (id > 1 ? "," : "") + settingsPage(id, linkItem(id + 1));
    writeFile("Devices/Peer RX.jsn", withPages(pages));
    std::vector<int> full;
    std::vector<int> last;
    bool closed = false;
    // Sixteen presses lead from page 1 to page 17. The same number of Back presses follows:
    // fifteen go from 17 down to 2, the sixteenth closes the form.
    const int back = Pages - 1;
    runInLoop(
        [&](LoopHarness& loop) {
            for (int n = 0; n < back; ++n)
                press(loop, KEY_ENTER, n);
            beforeKey(loop, back, [&full](DeviceSettingsForm& form) { full = stack(form); });
            for (int n = back; n < 2 * back; ++n)
                press(loop, KEY_1, n);
            // Looks just before the final Back, while page 2 is the one entry left.
            beforeKey(loop, 2 * back - 1,
                      [&last](DeviceSettingsForm& form) { last = stack(form); });
        },
        FirstKeyMs + (2 * back + 1) * KeyGapMs);
    // The loop ends early when the form closes, so a clock short of the planned end shows that the
    // last Back closed it.
    closed = harness->clock.now < FirstKeyMs + (2 * back + 1) * KeyGapMs;
    std::vector<int> newest;
    for (int id = 2; id <= Pages; ++id)
        newest.push_back(id);
    EXPECT_EQ(full, newest);
    EXPECT_EQ(last, (std::vector<int>{2}));
    EXPECT_TRUE(closed);
}

// A wizard started on page 2 and ended on page 5 by a link to page 6
// unwinds to page 2 first; Ok is greyed and swallowed while it runs.
TEST_F(DeviceSettingsNavigationTest, WizardStartsAndUnwindsToItsOrigin)
{
    // Page 2's link starts the wizard with 1, page 5's link ends it with 0. Pages 3 and 4 have
    // plain links, which leave the wizard running.
    writeFile("Devices/Peer RX.jsn",
              withPages(settingsPage(1, linkItem(2)) + "," +
                        settingsPage(2, linkItem(3, R"(, "wizard": 1)")) + "," +
                        settingsPage(3, linkItem(4)) + "," + settingsPage(4, linkItem(5)) + "," +
                        settingsPage(5, linkItem(6, R"(, "wizard": 0)")) + "," +
                        settingsPage(6, linkItem(7))));
    std::vector<int> during;
    uint8_t origin = 0;
    int okKind = 0;
    std::vector<int> after;
    std::vector<int> back;
    runInLoop(
        [&](LoopHarness& loop) {
            // Four presses lead from page 1 to page 5 and start the wizard on the second one.
            for (int n = 0; n < 4; ++n)
                press(loop, KEY_ENTER, n);
            press(loop, KEY_5, 4); // swallowed
            beforeKey(loop, 5, [&](DeviceSettingsForm& form) {
                during = stack(form);
                origin = form.wizardOrigin();
                okKind = form.softKeys[4].kind;
            });
            // Ending the wizard pops 5, 4 and 3 before page 6 is pushed, which gives 1, 2, 6.
            press(loop, KEY_ENTER, 5);
            beforeKey(loop, 6, [&](DeviceSettingsForm& form) {
                after = stack(form);
                // An origin of 0 means that no wizard is running.
                EXPECT_EQ(form.wizardOrigin(), 0);
            });
            // Back from page 6 lands on page 2, because the wizard's pages are gone from the
            // stack.
            press(loop, KEY_1, 6);
            beforeKey(loop, 7, [&back](DeviceSettingsForm& form) { back = stack(form); });
        },
        FirstKeyMs + 7 * KeyGapMs);
    EXPECT_EQ(during, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(origin, 2);
    EXPECT_EQ(okKind, SoftKey::TextDisabled);
    EXPECT_EQ(after, (std::vector<int>{1, 2, 6}));
    EXPECT_EQ(back, (std::vector<int>{1, 2}));
}

// Enter on a command item sends its fixed value after the confirmation;
// the device's answer names no parameter and runs the follow-up: the page,
// or with "reset" a new load that reads every value again.
TEST_F(DeviceSettingsNavigationTest, CommandsSendTheirValueAndFollowUp)
{
    const std::string commands =
        R"(, {"Type": "Commands", "HW": 513, "Protocol": 1, "Data": [
             {"id": 4, "addr": 300, "size": 2, "text": "Bind"},
             {"id": 5, "addr": 302, "size": 1, "confirm": 1, "text": "Calibrate"}]})";
    // Addresses and values go out low byte first: 300 is 0x012C, so 44, 1, and 4660 is 0x1234, so
    // 0x34, 0x12. Refusing the confirmation, or naming command 9, which the description lacks,
    // leaves no write, no toast and no page change.
    const struct
    {
        const char* item;
        int64_t answer; // of the confirmation; -1: none asked
        std::vector<Bytes> writes;
        const char* toast;
        std::vector<int> pages;
        bool readAgain;
    } cases[] = {
        {R"("commandId": 4, "value": 4660, "page": 2)",
         -1,
         {{44, 1, 2, 0x34, 0x12}},
         "Bind",
         {1, 2},
         false},
        {R"("commandId": 5, "value": 7, "page": 2)",
         1,
         {{46, 1, 1, 7}},
         "Calibrate",
         {1, 2},
         false},
        {R"("commandId": 5, "value": 7, "page": 2)", 0, {}, "", {1}, false},
        {R"("commandId": 4, "value": 1, "meaning": "reset")",
         -1,
         {{44, 1, 2, 1, 0}},
         "Bind",
         {1},
         true},
        {R"("commandId": 9, "value": 1, "page": 2)", -1, {}, "", {1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The int item on page 1 makes the form read address 100, which is how a new load after
        // "reset" becomes visible.
        writeFile(
            "Devices/Peer RX.jsn",
            withPages(settingsPage(
                          1, std::string(R"({"itemType": "command", "text": "Go", )") + c.item +
                                 R"(}, {"itemType": "int", "paramId": 1, "min": 0, "max": 1000})") +
                          "," + settingsPage(2, R"({"itemType": "label", "text": "Done"})"),
                      commands));
        freshHarness();
        const int64_t answer = c.answer;
        // The message box is replaced by a form that gives the case's answer, so no key is needed
        // for the confirmation.
        harness->services.messageBox = [answer] { return std::make_unique<AnsweringForm>(answer); };
        writes.clear();
        reads.clear();
        std::vector<int> pages;
        std::string toast;
        int readsBefore = 0;
        runInLoop(
            [&](LoopHarness& loop) {
                // The first load reads address 100 as well, so the count is taken just before
                // Enter and only later reads are judged.
                beforeKey(loop, 0, [&](DeviceSettingsForm&) { readsBefore = readsOf(100); });
                press(loop, KEY_ENTER, 0);
                // The toast is sampled inside the loop, two update periods after the key hold, not
                // after the run.
                loop.at(FirstKeyMs + KeyHoldMs + 2 * DeviceSettingsForm::UpdatePeriodMs,
                        [&toast] { toast = toastText.c_str(); });
                beforeKey(loop, 2, [&](DeviceSettingsForm& form) { pages = stack(form); });
            },
            FirstKeyMs + 2 * KeyGapMs);
        EXPECT_EQ(writes, c.writes);
        // A command without "confirm" must send without asking, so the number of message boxes is
        // checked too.
        EXPECT_EQ(harness->services.messageTexts.size(), c.answer >= 0 ? 1u : 0u);
        EXPECT_EQ(toast, c.toast);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(readsOf(100) > readsBefore, c.readAgain);
    }
}

// A check box toggles one bit of its parameter, or in boolean mode the
// whole value, and writes it.
TEST_F(DeviceSettingsNavigationTest, ButtonsToggleABitOrTheValue)
{
    // Bit 3 has the value 8: 9 becomes 1 and 1 becomes 9, with bit 0 kept. 255 and 128 select the
    // boolean mode, where any nonzero value such as 5 turns to 0, and 0 turns to 1.
    const struct
    {
        int bitNo;
        uint8_t before;
        uint8_t written;
        bool on;
    } cases[] = {{3, 9, 1, false}, {3, 1, 9, true}, {255, 5, 0, false}, {128, 0, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitNo) + " " + std::to_string(c.before));
        writeFile("Devices/Peer RX.jsn",
                  withPages(settingsPage(
                      1, R"({"itemType": "button", "paramId": 2, "text": "Flag", "bitNo": )" +
                             std::to_string(c.bitNo) + "}")));
        // Set before the loop starts, so that the form reads this value as the state to toggle.
        memory[102] = c.before;
        freshHarness();
        writes.clear();
        // Starts as the opposite of the expected state, so the check fails if the callback does
        // not run.
        bool shownOn = !c.on;
        runInLoop(
            [&](LoopHarness& loop) {
                press(loop, KEY_ENTER, 0);
                beforeKey(loop, 1, [&shownOn](DeviceSettingsForm& form) {
                    // The box shows its state by its icon; the built-in Ok icon stands for on.
                    shownOn = static_cast<Buttonbox*>(form.itemWidget(0))->icon ==
                              &builtinIcon(BuiltinIcon::Ok);
                });
            },
            FirstKeyMs + KeyGapMs);
        // Exactly one write is expected, and it carries the whole byte even when a single bit
        // changed.
        EXPECT_EQ(writes, (std::vector<Bytes>{{102, 0, 1, c.written}}));
        EXPECT_EQ(memory[102], c.written);
        EXPECT_EQ(shownOn, c.on);
    }
}

} // namespace
