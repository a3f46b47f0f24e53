/*
 * Checks the helpers that ask a yes/no question or show a message and wait for the box to close.
 * The harness services supply the box through a factory and record the title, texts, timeout and
 * kind of each request. Each question is asked from inside a running loop by askFromLoop, and the
 * tests then compare the answer and the recorded lists, which grow in the order of the calls.
 */
#include "../LoopHarness.h"

#include "gui/dialogs/YesNoQuestion.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A box that notes its deletion.
class TrackedForm : public Form
{
public:
    // The flag is written in the destructor, so it must outlive the form.
    explicit TrackedForm(bool* deleted) : deleted_(deleted) {}
    ~TrackedForm() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// Asks from a form on the harness's stack, as a screen does, and returns the
// answer once everything has closed.
bool askFromLoop(LoopHarness& harness, const std::function<bool()>& ask)
{
    bool answer = false;
    // Scheduled before the push below, which runs the loop. The references stay valid because the
    // lambda runs before pushForm returns.
    harness.at(100, [&] {
        answer = ask();
        // The answer is stored by now; closing the forms ends the loop, and without that pushForm
        // would not return.
        harness.manager.closeAll();
        harness.manager.closeForm();
    });
    harness.manager.pushForm(std::make_unique<Form>(), false);
    return answer;
}

std::string text(TextId id)
{
    return appLocale().text(id).c_str();
}

using Lines = std::vector<std::string>;

TEST(YesNoQuestionTest, TheBoxResultIsTheAnswer)
{
    initFirmwareHeap();
    const struct
    {
        // A result of 2 is a yes as well, so the answer is not a comparison with 1.
        int64_t result;
        bool yes;
    } cases[] = {{1, true}, {0, false}, {2, true}};
    for (const auto& c : cases) {
        LoopHarness harness;
        harness.services.messageBox = [&c] { return std::make_unique<AnsweringForm>(c.result); };
        const String headline("Apply changes?");
        const String detail("Low Signal");
        const String extra("Antenna 2");
        EXPECT_EQ(askFromLoop(harness, [&] { return askYesNo(headline, &detail, &extra); }), c.yes)
            << c.result;
        EXPECT_EQ(harness.services.messageTitles, Lines{"Apply changes?"});
        EXPECT_EQ(harness.services.messageTexts, Lines{"Low Signal"});
        EXPECT_EQ(harness.services.messageExtras, Lines{"Antenna 2"});
        EXPECT_EQ(harness.services.messageTimeouts, std::vector<int32_t>{0});
        EXPECT_EQ(harness.services.messageYesNo, std::vector<bool>{true});
    }
}

TEST(YesNoQuestionTest, LanguageTextsAndAbsentLines)
{
    initFirmwareHeap();
    LoopHarness harness;
    harness.services.messageBox = [] { return std::make_unique<AnsweringForm>(1); };
    askFromLoop(harness, [] {
        // The second question is asked only when the first is answered yes; the box answers 1 each
        // time, so both are recorded. The second has no detail, hence the empty text expected for
        // it.
        return askYesNo(TextId::ApplyChanges, TextId::ModelLock) && askYesNo(TextId::ReallyDelete);
    });
    EXPECT_EQ(harness.services.messageTitles,
              (Lines{text(TextId::ApplyChanges), text(TextId::ReallyDelete)}));
    EXPECT_EQ(harness.services.messageTexts, (Lines{text(TextId::ModelLock), ""}));
    EXPECT_EQ(harness.services.messageExtras, (Lines{"", ""}));
}

TEST(YesNoQuestionTest, TimeoutAndOkOnlyReachTheBox)
{
    initFirmwareHeap();
    LoopHarness harness;
    harness.services.messageBox = [] { return std::make_unique<AnsweringForm>(1); };
    const String headline("Shutting down");
    const String detail("Restart is required");
    askFromLoop(harness, [&] {
        // The three calls differ in which line is absent: a null detail or extra is recorded as an
        // empty string, and a timeout left out as 0.
        showMessage(headline, &detail, nullptr, 3000);
        showMessage(headline, nullptr, &detail);
        return askYesNo(headline, nullptr, &detail, {7000});
    });
    // Only the question asks for yes and no; the two messages have the Ok button alone.
    EXPECT_EQ(harness.services.messageYesNo, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(harness.services.messageTimeouts, (std::vector<int32_t>{3000, 0, 7000}));
    EXPECT_EQ(harness.services.messageTexts, (Lines{"Restart is required", "", ""}));
    EXPECT_EQ(harness.services.messageExtras,
              (Lines{"", "Restart is required", "Restart is required"}));
    EXPECT_EQ(harness.services.messageKeyDelays, (std::vector<int32_t>{0, 0, 0}));
}

TEST(YesNoQuestionTest, NoBoxOrNoRoomIsNo)
{
    initFirmwareHeap();
    {
        LoopHarness harness;
        // The factory gives no box at all, which has to count as no.
        harness.services.messageBox = [] { return std::unique_ptr<Form>(); };
        EXPECT_FALSE(askFromLoop(harness, [] { return askYesNo(TextId::ReallyDelete); }));
    }
    // There is room for one form, and the host form takes it, so the question's box cannot be
    // pushed.
    LoopHarness full(1);
    bool deleted = false;
    full.services.messageBox = [&deleted] { return std::make_unique<TrackedForm>(&deleted); };
    EXPECT_FALSE(askFromLoop(full, [] { return askYesNo(TextId::ReallyDelete); }));
    // A box that found no room must still be deleted, not leaked, when the answer no comes back.
    EXPECT_TRUE(deleted);
}

} // namespace
