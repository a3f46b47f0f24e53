/*
 * Opens the microphone screen in the loop harness, presses its keys and compares the use of the
 * firmware heap while the form is open with the use after it has closed. Further tests build the
 * form directly, once with the heap filled up and once to compare its picture. The heap pool is
 * shared by the tests' code, so blocks taken from it are given back.
 */
#include "mainmenu/apps/MicrophoneForm.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"

#include "gui/Keys.h"
#include "gui/help/HelpPageOpener.h"
#include "mainmenu/apps/AppsRegistration.h"
#include "platform/FirmwareHeap.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>

// The microphone screen: the firmware heap it holds while open, keys that
// record and save nothing.
namespace {

class MicrophoneFormTest : public AnalyzerScreenFixture
{
protected:
    void SetUp() override
    {
        AnalyzerScreenFixture::SetUp();
        registerAppsForms();
    }
};

TEST_F(MicrophoneFormTest, OpeningAndClosingGivesTheHeapBackAndRecordsNothing)
{
    // Painting fills the fonts' caches once; the heap must come back to
    // the same use after every opening.
    uint64_t whileOpen[2] = {};
    uint64_t afterClose[2] = {};
    for (int opening = 0; opening < 2; ++opening) {
        // The old harness has to be gone before the new one is built; a plain assignment would
        // build the new one first.
        harness = nullptr;
        harness = std::make_unique<LoopHarness>();
        harness->at(100, [&] {
            auto* form = dynamic_cast<MicrophoneForm*>(harness->manager.topForm());
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->hasBuffer());
            whileOpen[opening] = heapUsedSize(firmwarePool());
        });
        // The five keys go down at 200 to 600 ms, the check follows at 700 and the closing key at
        // 800. Closing everything at 5000 ms is only a fallback, which the time of the last pass
        // shows was not needed.
        int64_t t = 200;
        for (uint32_t key : {KEY_1, KEY_2, KEY_3, KEY_4, KEY_ENTER}) {
            harness->holdKey(key, t, t + 50);
            t += 100;
        }
        harness->at(t, [this] { EXPECT_EQ(harness->manager.formCount(), 1) << "still open"; });
        harness->holdKey(opening == 0 ? KEY_5 : KEY_ESC, t + 100, t + 150);
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(FormTable::create(form_key::Microphone), true);
        EXPECT_EQ(harness->manager.formCount(), 0);
        EXPECT_LT(harness->passes.back().timeMs, 5000) << "closed by its key";
        afterClose[opening] = heapUsedSize(firmwarePool());
        EXPECT_GE(whileOpen[opening], afterClose[opening] + MicrophoneForm::BufferBytes) << opening;
    }
    EXPECT_EQ(afterClose[1], afterClose[0]);
    EXPECT_FALSE(folder.exists("Audio"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.workDir()));
}

TEST_F(MicrophoneFormTest, WorksWithoutItsBufferWhenTheHeapIsFull)
{
    std::vector<void*> blocks;
    // Takes blocks of the buffer's size until none fits, so the form's own request must fail too.
    while (void* block = heapMalloc(MicrophoneForm::BufferBytes, firmwarePool()))
        blocks.push_back(block);
    {
        MicrophoneForm form;
        EXPECT_FALSE(form.hasBuffer());
        EXPECT_TRUE(form.handleEvent(KEY_1, 1));
    }
    for (void* block : blocks)
        heapFree(block, firmwarePool());
}

TEST_F(MicrophoneFormTest, ScreenWithItsSoftKeys)
{
    MicrophoneForm form;
    EXPECT_STREQ(helpPagePath(form.helpPage), "mainmenu/apps/micphone.htm");
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("microphone"));
}

} // namespace
