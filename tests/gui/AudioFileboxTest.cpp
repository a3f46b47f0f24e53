/*
 * Tests a box that holds one choice from an array of file names, and the popup form that pages
 * through those names. Some tests call the box and form directly. Others script key presses at set
 * times on the harness and then push a form, which plays the script, so the keys and the final
 * close must be scheduled before the push. The popup shows twenty names per page between a Back
 * row and a Next row, so a name's row is its place on the page plus one.
 */
#include "ValueBoxTestSupport.h"

#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/dialogs/AudioFileSelectForm.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Lbel.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace value_box_test;

class AudioFileboxTest : public ValueBoxFixture
{
protected:
    void SetUp() override
    {
        ValueBoxFixture::SetUp();
        // Fills the list completely before taking pointers, because a growing vector may move its
        // strings and leave earlier pointers dangling. With 45 names the pages start at 0, 20 and
        // 40.
        for (int i = 0; i < 45; ++i)
            storage.push_back(i == 0 ? "none" : "sound" + std::to_string(i) + ".wav");
        for (const std::string& s : storage)
            names.push_back(s.c_str());
    }

    // The text of the first label of a row of the popup.
    static std::string rowText(AudioFileSelectForm& form, int row)
    {
        auto* label = dynamic_cast<Lbel*>(form.childAt(row)->childAt(0));
        return label ? label->text.c_str() : "";
    }

    std::vector<std::string> storage;
    std::vector<const char*> names;
    // Records the selected index each time the box it is attached to notifies its owner.
    ValueLog<AudioFilebox> log{[](AudioFilebox& b) { return b.selected; }};
};

TEST_F(AudioFileboxTest, ConstructionAndSelection)
{
    const char* odd[] = {"", "caf\xc3\xa9.wav", "b.mp3"};
    AudioFilebox box(odd, 3, fontForRole(0));
    EXPECT_EQ(box.padding, 10);
    EXPECT_EQ(box.selected, 0);
    EXPECT_EQ(box.preferredWidth(), -1);
    EXPECT_EQ(box.preferredHeight(), fontHeight(fontForRole(0)));
    // Returns 3, the length of this list, both for an accepted index and for the refused one
    // below.
    EXPECT_EQ(box.select(1), 3);
    // The shown text loses the two bytes of the accented letter, while selectedName still returns
    // the name as given.
    EXPECT_STREQ(box.shownName.c_str(), "caf.wav");
    EXPECT_STREQ(box.selectedName(), "caf\xc3\xa9.wav");
    EXPECT_EQ(box.select(3), 3); // beyond the list: nothing
    EXPECT_EQ(box.selected, 1);
    // Clears the choice but leaves the shown text as it was.
    box.select(-1);
    EXPECT_EQ(box.selected, -1);
    EXPECT_STREQ(box.shownName.c_str(), "caf.wav");
    EXPECT_STREQ(box.selectedName(), "");

    AudioFilebox empty(nullptr, 0, fontForRole(0));
    EXPECT_EQ(empty.selected, -1);
    EXPECT_STREQ(empty.selectedName(), "");
    for (int key : {KEY_UP, KEY_ESC, KEY_5})
        EXPECT_FALSE(empty.handleEvent(key, 1));
}

TEST_F(AudioFileboxTest, PopupPagesThroughTheNames)
{
    AudioFilebox box(names.data(), 45, fontForRole(0));
    box.select(27);
    AudioFileSelectForm form(&box);
    // Name 27 is on the page that starts at 20, in row 27 - 20 + 1 = 8.
    EXPECT_EQ(form.firstOnPage(), 20);
    EXPECT_EQ(form.focusIndex, 8);
    EXPECT_EQ(rowText(form, 8), "sound27.wav");
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconKey);

    form.focusChild(true, 0);
    EXPECT_TRUE(form.handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(form.firstOnPage(), 0);
    EXPECT_EQ(form.focusIndex, 21); // the Next row
    // The Back row is hidden on the first page but still counts as child 0, so names keep the same
    // row numbers.
    EXPECT_FALSE(form.childAt(0)->isVisible());
    // The popup writes the first entry with a capital letter, although its name in the list is
    // "none".
    EXPECT_EQ(rowText(form, 1), "None");
    form.update(100);
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconDisabled);

    // KEY_5 acts on the focused row as Enter does, here the Next row, so it turns the page.
    EXPECT_TRUE(form.handleEvent(KEY_5, 1));
    EXPECT_EQ(form.firstOnPage(), 20);
    EXPECT_EQ(form.focusIndex, 0); // the Back row
    form.focusChild(true, 21);
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(form.firstOnPage(), 40);
    EXPECT_EQ(form.childCount(), 7); // Back, 40..44, Next
    EXPECT_FALSE(form.childAt(6)->isVisible());
    // Turning pages must not end the form with a result.
    EXPECT_EQ(form.result(), 0);
}

TEST_F(AudioFileboxTest, NoChoiceOpensOnTheFirstPageWithoutFocus)
{
    AudioFilebox box(names.data(), 45, fontForRole(0));
    box.select(-1);
    AudioFileSelectForm form(&box);
    EXPECT_EQ(form.firstOnPage(), 0);
    EXPECT_EQ(form.focusIndex, -1);
    EXPECT_TRUE(form.handleEvent(KEY_1, 1));
    EXPECT_TRUE(form.handleEvent(KEY_2, 1));
    EXPECT_FALSE(form.handleEvent(KEY_4, 1));
}

TEST_F(AudioFileboxTest, ClearChoosesNoneWithoutAResult)
{
    AudioFilebox box(names.data(), 45, fontForRole(0));
    box.select(33);
    AudioFileSelectForm form(&box);
    // From name 33 this goes back to entry 0, and the popup follows to the first page with row 1
    // focused. It stays without a result.
    EXPECT_TRUE(form.handleEvent(KEY_3, 1));
    EXPECT_EQ(box.selected, 0);
    EXPECT_STREQ(box.shownName.c_str(), "none");
    EXPECT_EQ(form.firstOnPage(), 0);
    EXPECT_EQ(form.focusIndex, 1);
    EXPECT_EQ(form.result(), 0);
}

TEST_F(AudioFileboxTest, ChoosingInThePopupNotifiesTheOwner)
{
    storage[3] = "b\xc3\xa4r.wav";
    // Assigning the string may move its characters, so the pointer taken in SetUp has to be
    // renewed.
    names[3] = storage[3].c_str();
    auto* box = new AudioFilebox(names.data(), 45, fontForRole(0));
    log.attach(*box);
    // Enter opens the popup on None; two rows on, Enter chooses name 2;
    // then Enter again, down one row and Esc: no notification.
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->holdKey(KEY_UP, 300, 350);
    harness->holdKey(KEY_UP, 400, 450);
    harness->holdKey(KEY_ENTER, 500, 600);
    harness->holdKey(KEY_ENTER, 700, 800);
    harness->holdKey(KEY_UP, 900, 950);
    harness->holdKey(KEY_5, 1000, 1100);
    harness->holdKey(KEY_ENTER, 1200, 1300);
    harness->holdKey(KEY_ESC, 1400, 1500);
    std::string shown;
    // Copied at 1600, while the form is still open, since the box belongs to a form that closes at
    // 1700.
    harness->at(1600, [&] { shown = box->shownName.c_str(); });
    harness->closeEverythingAt(1700);
    harness->manager.pushForm(std::make_unique<HostForm>(box), false);
    // The first popup chooses 2. The second opens there, moves on one row, and KEY_5 chooses 3.
    // The third is left with Esc and adds nothing.
    EXPECT_EQ(log.values, (std::vector<int32_t>{2, 3}));
    // A choice made in the popup keeps the accented letter in the shown text, unlike one made
    // through select.
    EXPECT_EQ(shown, "b\xc3\xa4r.wav"); // as the popup chose it
}

TEST_F(AudioFileboxTest, BoxesAndPopupMatchGolden)
{
    auto* form = new Form;
    const char* plain[] = {"", "alarm.wav", "a-very-long-sound-name.wav"};
    auto* first = addSettingLine(*form, "Alarm", new AudioFilebox(plain, 3, fontForRole(0)), 220);
    first->select(1);
    auto* second = addSettingLine(*form, "Voice", new AudioFilebox(plain, 3, fontForRole(0)), 220);
    second->select(2);
    auto* third = addSettingLine(*form, "Start", new AudioFilebox(plain, 3, fontForRole(0)), 220);
    third->select(-1);
    addSettingLine(*form, "Stop", new AudioFilebox(names.data(), 45, fontForRole(0)), 220)
        ->select(22);
    second->parent->focus();
    harness->at(300, [&] {
        // Flushes first so that the comparison sees what has been drawn up to this moment.
        lcdFlush();
        EXPECT_TRUE(matchesGoldenScreen("audio_filebox_lines", 0, 0, 480, 200));
    });
    harness->holdKey(KEY_UP, 400, 450);
    harness->holdKey(KEY_UP, 500, 550);
    harness->holdKey(KEY_ENTER, 600, 700);
    harness->at(900, [&] {
        lcdFlush();
        EXPECT_TRUE(matchesGoldenScreen("audio_file_popup"));
    });
    harness->holdKey(KEY_ESC, 1000, 1100);
    harness->closeEverythingAt(1200);
    // Hands the form over only now, because the lines above still needed the plain pointer to add
    // to it.
    harness->manager.pushForm(std::unique_ptr<Form>(form), false);
}

} // namespace
