/*
 * Tests the screen for a model's picture, background and colour scheme, with real picture files in
 * a temporary working folder. Most tests build the form on the fixture's model, change a widget
 * and look at both the model and the other rows. Those that need a running loop hand a new form to
 * runWith, which scripts the closing key and returns the result. Colour scheme, picture caches and
 * running model are shared by the whole process, so the fixture puts them back around every test.
 */
#include "ModelFiles.h"
#include "mainmenu/MainMenuTestSupport.h"

#include "graphics/ImageFileCache.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/model/ModelImageForm.h"
#include "support/GoldenImage.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

class ModelImageFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
        // The scheme outlives a test and one test here changes it, so it is set to 13 at both
        // ends.
        appConfig().setColor(13);
    }
    void TearDown() override
    {
        // Paths such as Img/field.jpg recur in several tests with different pictures; a cached one
        // would be shown in place of the new file.
        clearImageCaches();
        appConfig().setColor(13);
        resetRunningModel();
        folder.TearDown();
        MainMenuFixture::TearDown();
    }

    // A picture file of the working folder: a red-to-blue gradient.
    void writePicture(const std::string& path, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB888);
        // Red grows with x and blue with y. The integer division keeps both below 255: at width
        // 300 the last column gets 255 * 299 / 300 = 254.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelColor(x, y, QColor(255 * x / w, 80, 255 * y / h));
        std::filesystem::create_directories(std::filesystem::path(folder.workDir()) / "Img");
        ASSERT_TRUE(image.save(QString::fromStdString(folder.workDir() + "/" + path)));
    }

    static void change(Intbox* box, int value) { box->setValue(value, true); }
    // As the list dialog leaves the box when the user chose.
    static void choose(Selectbox* box, int index)
    {
        box->select(index);
        box->notifyHandler();
    }
    static void pressButton(Buttonbox* button) { button->handleEvent(KEY_ENTER, 1); }

    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 100); }
    // Pushes the form, presses `key` `afterMs` later; the form's result.
    int64_t runWith(ModelImageForm* form, uint32_t key, int64_t afterMs = 200)
    {
        // Times count from the current clock, so one harness can run several forms in a row, as
        // the wizard cases do.
        const int64_t start = harness->clock.now;
        press(key, start + afterMs);
        harness->closeEverythingAt(start + 5000);
        // Takes ownership of the form; the caller must not use its pointer after runWith has
        // returned.
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return harness->manager.lastResult;
    }

    WorkFolder folder;
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(ModelImageFormTest, TransparencyAndOpacityConvertBothWays)
{
    struct Case
    {
        int opacity;
        int percent;
    };
    // Opacity runs from 0 to 255 and transparency the other way in percent, rounded: 217 leaves 38
    // of 255, which is 14.9 and becomes 15.
    for (Case c : {Case{255, 0}, Case{128, 50}, Case{0, 100}, Case{217, 15}})
        EXPECT_EQ(ModelImageForm::transparencyOfOpacity(uint8_t(c.opacity)), c.percent)
            << c.opacity;
    // The way back rounds too: 15 percent leaves 85 percent of 255, which is 216.75 and becomes
    // 217. So these pairs survive a round trip.
    for (Case c : {Case{255, 0}, Case{128, 50}, Case{0, 100}, Case{217, 15}})
        EXPECT_EQ(ModelImageForm::opacityOfTransparency(c.percent), c.opacity) << c.percent;
}

TEST_F(ModelImageFormTest, ValuesAreStoredIntoTheModelAsChanges)
{
    model->mainPageOpacity = 255;
    model->backgroundShown = 1;
    model->backgroundTransparency = 30;
    ModelImageForm form(model.get());
    EXPECT_EQ(form.mainTransparencyBox->value, 0);
    EXPECT_EQ(form.backgroundTransparencyBox->value, 30);

    change(form.mainTransparencyBox, 50);
    EXPECT_EQ(model->mainPageOpacity, 128);
    EXPECT_EQ(model->modified, 1) << "stored as a change";
    change(form.mainTransparencyBox, 100);
    EXPECT_EQ(model->mainPageOpacity, 0);
    change(form.backgroundTransparencyBox, 75);
    EXPECT_EQ(model->backgroundTransparency, 75);
    EXPECT_FALSE(Model::isLocked());
}

TEST_F(ModelImageFormTest, ColourSchemeAppliesAtOnceAndStaysAfterLeaving)
{
    appConfig().model.colorScheme = 13;
    appConfig().model.runtime.runState = Model::RunReady;
    // With a null model the form works on the running model of the settings, so the scheme is read
    // from and stored in appConfig().model.
    auto* form = new ModelImageForm(nullptr);
    EXPECT_EQ(form->colourBox->selected, findColourSchemeIndex(13));
    const uint32_t before = themeColor(ColourBox);
    // Any index other than the current one will do, because choosing the same scheme would not
    // change a colour.
    const int other = findColourSchemeIndex(13) == 0 ? 1 : 0;
    const int otherId = colourSchemeAt(other)->id;
    choose(form->colourBox, other);
    EXPECT_EQ(appConfig().model.colorScheme, otherId);
    EXPECT_EQ(appConfig().colorScheme, otherId);
    EXPECT_EQ(currentColourScheme()->id, otherId);
    // The theme colours change while the form is still unopened, so the choice does not wait for
    // the screen to be left.
    EXPECT_NE(themeColor(ColourBox), before);
    EXPECT_EQ(runWith(form, KEY_ESC), 0);
    EXPECT_EQ(appConfig().colorScheme, otherId);
}

TEST_F(ModelImageFormTest, UnknownSchemeSelectsTheFirstEntryWithoutStoring)
{
    model->colorScheme = 99;
    ModelImageForm form(model.get());
    // No scheme has the id 99, so the box falls back to index 0. The model keeps 99 until the user
    // really chooses.
    EXPECT_EQ(form.colourBox->selected, 0);
    EXPECT_EQ(model->colorScheme, 99);
}

TEST_F(ModelImageFormTest, BackgroundSwitchShowsAndHidesItsRows)
{
    ModelImageForm form(model.get());
    EXPECT_FALSE(form.backgroundLabel->isVisible());
    EXPECT_FALSE(form.backgroundTransparencyRow->isVisible());
    EXPECT_FALSE(form.backgroundRow->isVisible());
    pressButton(form.backgroundButton);
    EXPECT_EQ(model->backgroundShown, 1);
    // The button does not hold the state as a check mark; it is kept in the model's
    // backgroundShown.
    EXPECT_EQ(form.backgroundButton->isChecked, 0);
    EXPECT_TRUE(form.backgroundLabel->isVisible());
    EXPECT_TRUE(form.backgroundTransparencyRow->isVisible());
    EXPECT_TRUE(form.backgroundRow->isVisible());
    // The row counts as visible but takes no room until there is a picture.
    EXPECT_EQ(form.backgroundRow->layoutHeight(), 0) << "no picture yet";
    pressButton(form.backgroundButton);
    EXPECT_EQ(model->backgroundShown, 0);
    EXPECT_FALSE(form.backgroundLabel->isVisible());
}

TEST_F(ModelImageFormTest, PicturesAndPathsShowInTheirRows)
{
    writePicture("Img/glider.png", 300, 150);
    writePicture("Img/field.jpg", 400, 400);
    model->image = "Img/glider.png";
    model->backgroundImage = "Img/field.jpg";
    model->backgroundShown = 1;
    ModelImageForm form(model.get());
    // The width limits the size: 225 / 300 = 0.75, and 150 * 0.75 = 112.5 is cut to 112.
    EXPECT_EQ(form.imageRow->layoutHeight(), 112) << "300 x 150 fitted inside 225 x 182";
    // The background fills the whole 225 x 182 frame. Fitted inside it like the model picture,
    // this square one would be only 182 wide.
    EXPECT_EQ(form.backgroundPreview().width(), 225);
    EXPECT_EQ(form.backgroundRow->layoutHeight(), 182);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("model_image_pictures"));
    form.backgroundTransparencyBox->focus();
    for (int i = 0; i < 40; ++i)
        paintScreen(form); // the scrolling settles
    EXPECT_TRUE(matchesGoldenScreen("model_image_background"));
}

TEST_F(ModelImageFormTest, SelectImageChoosesAFileOfTheImageFolder)
{
    writePicture("Img/glider.png", 300, 150);
    writePicture("Img/field.jpg", 40, 40);
    model->image = "Img/old.png";
    auto* form = new ModelImageForm(model.get());
    form->imageLabel->focus();
    std::vector<std::string> images;
    // Records the model's picture path at a given time, so that the steps can be compared once the
    // loop has ended.
    const auto note = [&images, this](int64_t atMs) {
        harness->at(atMs, [&images, this] { images.emplace_back(model->image.c_str()); });
    };
    // The selector lists None, "..", field.jpg and glider.png; F1 leaves it.
    press(KEY_ENTER, 200);
    press(KEY_1, 600);
    // Taken after F1 has left the selector, which must leave the old path in place.
    note(900);
    press(KEY_ENTER, 1000);
    // KEY_UP moves towards the end of the list, so three presses lead from None over the parent
    // entry and field.jpg to glider.png.
    press(KEY_UP, 1400);
    press(KEY_UP, 1800);
    press(KEY_UP, 2200);
    press(KEY_ENTER, 2600);
    note(2900);
    // Has to run while the form is open, before Esc at 3800 ms closes and destroys it.
    harness->at(2950, [form] { EXPECT_EQ(form->imageRow->layoutHeight(), 112); });
    press(KEY_ENTER, 3000);
    press(KEY_ENTER, 3400); // None
    note(3700);
    EXPECT_EQ(runWith(form, KEY_ESC, 3800), 0);
    EXPECT_EQ(images, (std::vector<std::string>{"Img/old.png", "./Img/glider.png", ""}));
    EXPECT_EQ(model->modified, 1);
}

TEST_F(ModelImageFormTest, PathsOutsideTheWorkingFolderLoadNothing)
{
    model->image = "../outside.png";
    model->backgroundImage = "/etc/picture.png";
    // The background is switched on, so its row would take up room if a picture had been loaded.
    model->backgroundShown = 1;
    ModelImageForm form(model.get());
    EXPECT_EQ(form.imageRow->layoutHeight(), 0);
    EXPECT_EQ(form.backgroundRow->layoutHeight(), 0);
    EXPECT_STREQ(model->image.c_str(), "../outside.png") << "the path is kept";
}

TEST_F(ModelImageFormTest, WizardAnswersBackAndNext)
{
    struct Case
    {
        bool wizard;
        uint32_t key;
        int64_t result;
    };
    const Case cases[] = {
        {true, KEY_ESC, 1},  {true, KEY_1, 1},  {true, KEY_5, 5},
        {false, KEY_ESC, 0}, {false, KEY_5, 0},
    };
    // One harness and one model serve all cases; only the wizard flag is set anew each time.
    for (const Case& c : cases) {
        model->newModelFlags = c.wizard ? Model::NewModelWizard : 0;
        EXPECT_EQ(runWith(new ModelImageForm(model.get()), c.key), c.result)
            << c.wizard << " " << c.key;
    }
    model->newModelFlags = Model::NewModelWizard;
    ModelImageForm form(model.get());
    // F1 has an icon in the wizard, where it leads back a step.
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconKey);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("model_image_wizard"));
}

TEST_F(ModelImageFormTest, F1OutsideTheWizardDoesNothing)
{
    ModelImageForm form(model.get());
    // False means the key was not handled and is left to others.
    EXPECT_FALSE(form.handleEvent(KEY_1, 0));
}

} // namespace
