/*
 * Runs the image slideshow against real picture files in a temporary working folder. Most tests
 * schedule keys and checks by time and then call run, which pushes the form and returns once the
 * loop has ended; others build the form directly and feed it keys, updates and paints. Without a
 * given picture the form walks the image folder and keeps its last path in the settings file,
 * which the tests read back after it has closed. Full screen hides the header bar and blocks the
 * power key, and the control view gives both back.
 */
#include "mainmenu/apps/ImageSlideShowForm.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"
#include "mainmenu/apps/PictureFiles.h"

#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "mainmenu/apps/AppsRegistration.h"
#include "platform/ResultCode.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The image slideshow in the loop: its order and steps, the views, the
// stored path and the pictures it cannot show.
namespace {

// The name is relative to the working folder; the file holds one JSON object with the path under
// "Path".
constexpr const char* SettingsFile = "Images.jsn";

class ImageSlideShowFormTest : public AnalyzerScreenFixture
{
protected:
    void SetUp() override
    {
        AnalyzerScreenFixture::SetUp();
        // run creates the slideshow through FormTable, so the forms have to be registered before a
        // test starts.
        registerAppsForms();
        header.contentHeight = HeaderHeight;
    }
    void TearDown() override
    {
        // The manager holds a plain pointer to the header, a member of this fixture, so it is
        // taken back while both still exist.
        harness->manager.setHeaderBar(nullptr);
        AnalyzerScreenFixture::TearDown();
    }

    void picture(const std::string& path, int w = 8, int h = 6)
    {
        ASSERT_TRUE(writePicture(folder.workDir(), path, w, h)) << path;
    }

    // Gives null when another form, or none, is on top.
    ImageSlideShowForm* slideshow() const
    {
        return dynamic_cast<ImageSlideShowForm*>(harness->manager.topForm());
    }

    // Runs `during` with the slideshow on top at `timeMs`.
    void check(int64_t timeMs, std::function<void(ImageSlideShowForm&)> during)
    {
        // The callback is captured by value because check returns long before the loop calls it.
        harness->at(timeMs, [this, during] {
            ImageSlideShowForm* form = slideshow();
            ASSERT_NE(form, nullptr);
            during(*form);
        });
    }

    // Opens the slideshow (folder mode for null) and closes everything at
    // `endMs` unless the keys closed it before.
    void run(PicturePath picture, int64_t endMs = 8000)
    {
        // The closing has to be scheduled first, as pushForm does not return until the loop ends.
        harness->closeEverythingAt(endMs);
        harness->manager.pushForm(FormTable::create(form_key::Images, picture), true);
    }

    // F5 shows the controls, a second F5 leaves.
    void leaveWithOk(PicturePath picture)
    {
        harness->holdKey(KEY_5, 100, 150);
        harness->holdKey(KEY_5, 300, 350);
        run(picture);
        EXPECT_EQ(harness->manager.formCount(), 0);
    }

    static constexpr uint16_t HeaderHeight = 40;
    Form header;
};

// Names sort without regard to case, with the underscore first, and the list starts over after the
// last picture.
TEST_F(ImageSlideShowFormTest, FolderModeShowsTheImageFolderInOrderEveryFiveSeconds)
{
    for (const char* name : {"Img/c.jpg", "Img/B.PNG", "Img/a.png", "Img/_first.png"})
        picture(name);
    // Neither the GIF nor the name with a leading dot may turn up in the sequence.
    folder.writeFile("Img/d.gif", "GIF89a");
    folder.writeFile("Img/.e.png", "x");
    std::vector<std::string> shown;
    // The path is sampled every 100 ms and noted only when it changes. With a change every 5 s, 26
    // s give six entries, the last two after the wrap.
    for (int64_t t = 100; t < 26000; t += 100) {
        harness->at(t, [&] {
            const char* path = slideshow()->path().c_str();
            if (shown.empty() || shown.back() != path)
                shown.push_back(path);
        });
    }
    // Just before the first change the picture is fully faded in; 200 ms later its successor is
    // still fading.
    check(4900, [](ImageSlideShowForm& form) {
        EXPECT_EQ(form.loadResult(), ResultOk);
        EXPECT_EQ(form.picture().width(), 8);
        EXPECT_EQ(form.fade(), 255);
    });
    check(5100, [](ImageSlideShowForm& form) { EXPECT_LT(form.fade(), 255) << "fades in"; });
    run(nullptr, 26000);
    EXPECT_EQ(shown, (std::vector<std::string>{"./Img/_first.png", "./Img/a.png", "./Img/B.PNG",
                                               "./Img/c.jpg", "./Img/_first.png", "./Img/a.png"}));
}

TEST_F(ImageSlideShowFormTest, KeysStepShowTheControlsAndLeaveWithTheStoredPath)
{
    for (const char* name : {"Img/a.png", "Img/b.png", "Img/c.png"})
        picture(name);
    // The stored path makes the show start at b.png instead of a.png. The extra "Other" key is
    // gone when the file is written again on leaving.
    folder.writeFile(SettingsFile, "{\"Path\":\"./Img/b.png\",\"Other\":1}");
    // The form must take this bar away in full screen and put the same one back for the control
    // view and on leaving.
    harness->manager.setHeaderBar(&header);
    check(100, [this](ImageSlideShowForm& form) {
        EXPECT_EQ(std::string(form.path().c_str()), "./Img/b.png");
        EXPECT_TRUE(form.isFullScreen());
        EXPECT_EQ(harness->manager.headerBar(), nullptr);
        EXPECT_FALSE(form.buttonBarShown);
        EXPECT_TRUE(powerKeyBlocked);
    });
    harness->holdKey(KEY_UP, 200, 250);
    check(300, [](ImageSlideShowForm& form) {
        EXPECT_EQ(std::string(form.path().c_str()), "./Img/c.png");
        EXPECT_TRUE(form.isFullScreen());
    });
    harness->holdKey(KEY_UP, 400, 450); // wraps around
    // In full screen this key does not step: the path at 700 is still a.png, reached by the wrap
    // from c.png.
    harness->holdKey(KEY_3, 600, 650);  // only shows the controls
    check(700, [this](ImageSlideShowForm& form) {
        EXPECT_EQ(std::string(form.path().c_str()), "./Img/a.png");
        EXPECT_FALSE(form.isFullScreen());
        EXPECT_EQ(harness->manager.headerBar(), &header);
        EXPECT_TRUE(form.buttonBarShown);
        EXPECT_FALSE(powerKeyBlocked);
    });
    // Stepping back from the first picture wraps to the last, so a.png gives way to c.png.
    harness->holdKey(KEY_2, 800, 850); // back in the control view
    check(900, [](ImageSlideShowForm& form) {
        EXPECT_EQ(std::string(form.path().c_str()), "./Img/c.png");
    });
    // 2 s after the last key event (the release at 850) the full screen returns.
    check(2750, [](ImageSlideShowForm& form) { EXPECT_FALSE(form.isFullScreen()); });
    check(2950, [](ImageSlideShowForm& form) { EXPECT_TRUE(form.isFullScreen()); });
    // Full screen has returned by now, so the first Esc only brings the controls and it takes a
    // second one to leave.
    harness->holdKey(KEY_ESC, 3000, 3050); // controls
    harness->holdKey(KEY_ESC, 3200, 3250); // leaves
    run(nullptr);
    EXPECT_EQ(harness->manager.formCount(), 0);
    EXPECT_EQ(harness->manager.headerBar(), &header);
    EXPECT_FALSE(powerKeyBlocked);
    // The picture on show when leaving is stored, not the one the show started with.
    EXPECT_EQ(folder.readFile(SettingsFile), "{\"Path\":\"./Img/c.png\"}");
}

// A picture handed to the form is a one-off view, so leaving it must not create the settings file
// that folder mode would write.
TEST_F(ImageSlideShowFormTest, AGivenPictureNeverWritesImagesJsn)
{
    picture("Img/a.png");
    leaveWithOk("Img/a.png");
    EXPECT_FALSE(folder.exists(SettingsFile));
}

TEST_F(ImageSlideShowFormTest, NothingIsStoredWhileAModelLockCodeIsSet)
{
    picture("Img/a.png");
    // Any code other than zero will do here. The form runs in folder mode, so the lock alone
    // accounts for the missing file.
    appConfig().modelLockCode = 12;
    leaveWithOk(nullptr);
    EXPECT_FALSE(folder.exists(SettingsFile));
}

TEST_F(ImageSlideShowFormTest, WithoutPicturesThePickerShowsAndAnEmptyPathIsStored)
{
    check(100, [](ImageSlideShowForm& form) {
        EXPECT_TRUE(form.path().isEmpty());
        // An empty folder is no load error: the result stays ResultOk while path and picture are
        // empty.
        EXPECT_EQ(form.loadResult(), ResultOk);
        EXPECT_TRUE(form.picture().isEmpty());
        EXPECT_TRUE(form.isPickerShown());
        EXPECT_FALSE(form.isFullScreen());
        // The first soft key is disabled while the picker is open and comes back once Esc has
        // hidden it.
        EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconDisabled);
        EXPECT_FALSE(powerKeyBlocked);
    });
    // Without a header bar the control view stays.
    check(4000, [](ImageSlideShowForm& form) { EXPECT_FALSE(form.isFullScreen()); });
    harness->holdKey(KEY_ESC, 4100, 4150); // hides the picker
    check(4200, [](ImageSlideShowForm& form) {
        EXPECT_FALSE(form.isPickerShown());
        EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconKey);
    });
    harness->holdKey(KEY_ESC, 4300, 4350);
    run(nullptr);
    EXPECT_EQ(harness->manager.formCount(), 0);
    // The file is written even without a picture, with an empty path.
    EXPECT_EQ(folder.readFile(SettingsFile), "{\"Path\":\"\"}");
}

TEST_F(ImageSlideShowFormTest, APickedPictureIsShownFullScreenAndStored)
{
    // Written after the slideshow found nothing; the selector lists None
    // and the picture.
    harness->at(100, [this] { picture("pic.png"); });
    // Enter opens the selector, Up moves from None to the picture and the second Enter picks it.
    // The gaps leave the loop time to bring up the selector and to close it.
    harness->holdKey(KEY_ENTER, 200, 250);
    harness->holdKey(KEY_UP, 600, 650);
    harness->holdKey(KEY_ENTER, 1000, 1050);
    check(1300, [](ImageSlideShowForm& form) {
        EXPECT_EQ(std::string(form.path().c_str()), "pic.png");
        EXPECT_EQ(form.picture().width(), 8);
        EXPECT_TRUE(form.isFullScreen());
        EXPECT_FALSE(form.isPickerShown());
    });
    // Picking went back to full screen, so leaving again takes two presses.
    harness->holdKey(KEY_ESC, 1400, 1450);
    harness->holdKey(KEY_ESC, 1600, 1650);
    run(nullptr, 4000);
    EXPECT_EQ(harness->manager.formCount(), 0);
    EXPECT_EQ(folder.readFile(SettingsFile), "{\"Path\":\"pic.png\"}");
}

TEST_F(ImageSlideShowFormTest, StoredPathsOutsideTheWorkingFolderAreNotUsed)
{
    // The form now works inside "card", while secret.png lies one level above it. The file really
    // exists, so a form that followed the path would load it and fail the check.
    folder.enterSubfolder("card");
    ASSERT_TRUE(writePicture(folder.workDir(), "secret.png", 4, 4));
    ASSERT_TRUE(writePicture(folder.workDir() + "/card", "Img/a.png", 4, 4));
    // The three forms climb out directly, after a leading slash, and from within a subfolder. In
    // each case the show falls back to the first picture of the image folder.
    for (const char* stored : {"../secret.png", "/../secret.png", "Img/../../secret.png"}) {
        folder.writeFile("card/Images.jsn", std::string("{\"Path\":\"") + stored + "\"}");
        ImageSlideShowForm form(nullptr);
        EXPECT_EQ(std::string(form.path().c_str()), "./Img/a.png") << stored;
        EXPECT_EQ(form.loadResult(), ResultOk) << stored;
    }
    // A path passed to the constructor is held to the same rule as a stored one.
    ImageSlideShowForm given("../secret.png");
    EXPECT_EQ(std::string(given.path().c_str()), "./Img/a.png");
}

TEST_F(ImageSlideShowFormTest, BrokenPicturesAreSkippedAtStartAndReportedOnAStep)
{
    picture("Img/a.png");
    folder.writeFile("Img/b.png", "not a picture");
    picture("Img/c.png");
    // The stored path names the broken file, so the start moves on to the next one that loads,
    // c.png rather than a.png.
    folder.writeFile(SettingsFile, "{\"Path\":\"Img/b.png\"}");
    ImageSlideShowForm form(nullptr);
    EXPECT_EQ(std::string(form.path().c_str()), "Img/c.png");
    EXPECT_EQ(form.loadResult(), ResultOk);

    // A step by key does not skip: it stays on the broken file and keeps its error, with an empty
    // picture.
    ImageSlideShowForm stepping("Img/a.png");
    paintScreen(stepping); // key steps wait for a paint
    EXPECT_TRUE(stepping.handleEvent(KEY_UP, 1));
    EXPECT_EQ(std::string(stepping.path().c_str()), "Img/b.png");
    EXPECT_NE(stepping.loadResult(), ResultOk);
    EXPECT_TRUE(stepping.picture().isEmpty());
    EXPECT_TRUE(stepping.handleEvent(KEY_UP, 1)) << "handled, but waits for the next paint";
    EXPECT_EQ(std::string(stepping.path().c_str()), "Img/b.png");
}

// A file that opened but holds no picture says so on the screen, whatever
// is wrong with it.
TEST_F(ImageSlideShowFormTest, FilesThatAreNoPicturesSaySoOnTheScreen)
{
    std::string noise(600, '\0');
    // The formula gives the same bytes on each run, with values from 0 to 250. A JPEG marker
    // begins with byte 255, so none can occur.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct
    {
        const char* path;
        std::string bytes;
    } cases[] = {
        {"Img/text.png", "not a picture\n"}, {"Img/empty.png", ""}, {"Img/noise.jpg", noise}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        folder.writeFile(c.path, c.bytes);
        ImageSlideShowForm form(c.path);
        EXPECT_STREQ(form.path().c_str(), c.path);
        EXPECT_NE(form.loadResult(), ResultOk);
        paintScreen(form);
        // One golden image serves the three files, so the message may not depend on the file's
        // name or content.
        EXPECT_TRUE(matchesGoldenScreen("image_slideshow_not_a_picture"));
        std::filesystem::remove(c.path);
    }
}

TEST_F(ImageSlideShowFormTest, PowerKeyFirstShowsTheControlsThenPowersOff)
{
    picture("Img/a.png");
    // The first press comes in full screen and only brings the controls; no power-off may be
    // requested until the second.
    harness->holdKey(KEY_POWER, 100, 150);
    check(200, [this](ImageSlideShowForm& form) {
        EXPECT_FALSE(form.isFullScreen());
        EXPECT_TRUE(harness->services.powerOffDelays.empty());
    });
    harness->holdKey(KEY_POWER, 300, 350);
    run(nullptr, 2000);
    EXPECT_EQ(harness->services.powerOffDelays.size(), 1u);
}

TEST_F(ImageSlideShowFormTest, ControlViewWithPictureAndPicker)
{
    picture("Img/plane.png", 120, 80);
    ImageSlideShowForm form("Img/plane.png");
    // Outside the loop time passes only through these calls; the fade has to be over before
    // painting, or the image would vary with it.
    for (int i = 0; i < 60; ++i)
        form.update(ImageSlideShowForm::UpdatePeriodMs); // faded in
    EXPECT_TRUE(form.handleEvent(KEY_1, 1));             // the controls
    EXPECT_TRUE(form.handleEvent(KEY_1, 1));             // the picker
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("image_slideshow_controls"));
}

} // namespace
