/*
 * Checks a Form screen from three sides: the state its setters leave behind, the focus moves its
 * key events cause, and the canvas and pixels it produces when painted. Painting goes through
 * paintBelowHeader, which gives paintScreen a child canvas of the fixture's root; results are read
 * from the display's back buffer or from what RecordingForm noted in paintForm. Pixel tests that
 * paint repeatedly clear the display in between, since they count colours. The navigation
 * settings, debug overlay and help-hint flag are globals, so FormTest sets them before each test.
 */
#include "FormTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"
#include "gui/Form.h"
#include "gui/Keys.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <algorithm>

namespace {

// Records the canvas and colour its content was painted with.
class RecordingForm : public Form
{
public:
    // Reached from inside paintScreen, so the clip rectangle is what remains after margins, title
    // and soft keys, and drawColor is the colour the form has set for its content. Nothing is
    // drawn here, which leaves the pixels to the form itself.
    void paintForm(Canvas& canvas) override
    {
        ++paints;
        clipX = canvas.clipX();
        clipY = canvas.clipY();
        clipWidth = canvas.clipWidth();
        clipHeight = canvas.clipHeight();
        colour = drawColor;
    }
    int paints = 0;
    int32_t clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    uint32_t colour = 0;
};

// A focusable leaf that may take every key itself.
class KeyLeaf : public FormComponent
{
public:
    // The enabled flag makes the leaf eligible for focus; a disabled child is passed over in the
    // search for one.
    KeyLeaf() { flags = FlagEnabled; }
    // True tells the form that the key is used up, so the focus stays; false lets the form act on
    // the key.
    bool handleEvent(int, int) override { return consumes; }
    bool consumes = false;
};

class FormTest : public FormScreenFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it creates the display and installs the fake host that the forms
        // talk to.
        FormScreenFixture::SetUp();
        debugOverlay = false;
        helpHintDone = false;
        appConfig().reverseNavigation = 0;
        appConfig().rollNavigation = 0;
    }
    void TearDown() override
    {
        // The navigation settings as the other tests of the process expect them.
        appConfig().reverseNavigation = 0;
        appConfig().rollNavigation = 0;
        FormScreenFixture::TearDown();
    }

    // The area below a header bar `header` pixels high, as the screen
    // manager hands it over.
    void paintBelowHeader(Form& form, int header)
    {
        // The rectangle is in screen coordinates: a header of 40 gives (0, 40, 480, 440), and the
        // child canvas works inside it.
        root.setRect(0, header, 480, 480 - header);
        Canvas area(&root);
        form.paintScreen(area);
    }

    // A fixture member because setTitle takes its address, so it has to outlive the forms of a
    // test.
    String title{"Servo Setup"};
};

TEST_F(FormTest, StartsAsAnEmptyScreenWithSoftKeyBar)
{
    Form form;
    EXPECT_EQ(form.title, nullptr);
    EXPECT_EQ(form.margin, 10);
    EXPECT_EQ(form.formWidth, 480);
    // A form without title and bar has 450 pixels; the visible bar takes 45 of them.
    EXPECT_EQ(form.contentHeight, 405);
    EXPECT_EQ(form.buttonBarShown, 1);
    EXPECT_EQ(form.scrollFrame, &form);
    EXPECT_EQ(form.helpPage, 0);
    EXPECT_EQ(form.padding, 5);
    EXPECT_EQ(form.scrollToFocus, 1);
    EXPECT_FALSE(form.isEnabled());
    for (const SoftKey& key : form.softKeys)
        EXPECT_TRUE(key.isEmpty());
    EXPECT_FALSE(form.update(100));
    EXPECT_EQ(form.updatePeriod(), 0);
    EXPECT_EQ(form.result(), 0);
}

// The title and the hiding are each applied twice to show that only a change adjusts the height.
// 405 - 32 for the title is 373, + 45 for the hidden bar is 418, + 32 without the title is 450,
// and - 45 leads back to 405.
TEST_F(FormTest, TitleAndSoftKeyBarChangeTheContentHeightOnce)
{
    Form form;
    form.setTitle(&title);
    form.setTitle(&title);
    EXPECT_EQ(form.contentHeight, 373);
    form.setButtonBarHidden(true);
    form.setButtonBarHidden(true);
    EXPECT_EQ(form.contentHeight, 418);
    EXPECT_EQ(form.buttonBarShown, 0);
    form.setTitle(nullptr);
    EXPECT_EQ(form.contentHeight, 450);
    form.setButtonBarHidden(false);
    EXPECT_EQ(form.contentHeight, 405);
    EXPECT_EQ(form.buttonBarShown, 1);
}

TEST_F(FormTest, ContentCanvasLeavesRoomForTitleAndSoftKeys)
{
    constexpr int Header = 40;
    // Measured from the font instead of fixed, so the expectation holds when role 2 gets another
    // font.
    const int titleTop = fontHeight(fontForRole(2)) + 25;
    // The height between the upper and lower 10 pixel margins, here 420; with the soft key bar 375
    // of it remain.
    const int margin = 480 - Header - 20;
    struct Case
    {
        bool withTitle;
        bool barShown;
        int top;
        int height;
    };
    const Case cases[] = {
        {false, true, 0, margin - 45},
        {true, true, titleTop, margin - 45 - titleTop},
        {false, false, 0, margin},
        {true, false, titleTop, margin - titleTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "title " << c.withTitle << " bar " << c.barShown);
        RecordingForm form;
        form.setTitle(c.withTitle ? &title : nullptr);
        form.setButtonBarHidden(!c.barShown);
        paintBelowHeader(form, Header);
        // Fatal, because the recorded clip values mean nothing unless paintForm ran exactly once.
        ASSERT_EQ(form.paints, 1);
        EXPECT_EQ(form.clipX, 10);
        // The clip is in screen coordinates, so header and margin both count: without a title the
        // content starts at 40 + 10 = 50.
        EXPECT_EQ(form.clipY, Header + 10 + c.top);
        EXPECT_EQ(form.clipWidth, 460);
        EXPECT_EQ(form.clipHeight, c.height);
        EXPECT_EQ(form.colour, themeColor(ColourForeground));
    }
}

TEST_F(FormTest, RotaryKeysMoveTheFocusUnlessAChildTakesThem)
{
    Form form;
    KeyLeaf* leaves[3];
    for (KeyLeaf*& leaf : leaves) {
        leaf = new KeyLeaf;
        form.addChild(leaf);
    }
    // With no child focused yet, focusNext picks child 0, the starting point for the moves below.
    ASSERT_TRUE(form.focusNext());
    ASSERT_EQ(form.focusIndex, 0);

    // In the default direction KEY_UP goes to the next child and KEY_DOWN to the previous one.
    EXPECT_TRUE(form.handleEvent(KEY_UP, 1));
    EXPECT_EQ(form.focusIndex, 1);
    EXPECT_TRUE(form.handleEvent(KEY_DOWN, 1));
    EXPECT_EQ(form.focusIndex, 0);
    EXPECT_FALSE(form.handleEvent(KEY_DOWN, 1)) << "no move before the first child";
    EXPECT_FALSE(form.handleEvent(KEY_ENTER, 1));

    // The setting takes effect on a form that already exists. With the directions swapped, KEY_UP
    // has nowhere to go from child 0 and KEY_DOWN goes on to child 1.
    appConfig().reverseNavigation = 1;
    EXPECT_FALSE(form.handleEvent(KEY_UP, 1));
    EXPECT_TRUE(form.handleEvent(KEY_DOWN, 1));
    EXPECT_EQ(form.focusIndex, 1);

    // True with an unchanged index shows that the leaf got the key before the form; otherwise this
    // KEY_DOWN would move on to child 2.
    leaves[1]->consumes = true;
    EXPECT_TRUE(form.handleEvent(KEY_DOWN, 1));
    EXPECT_EQ(form.focusIndex, 1);
}

// Geometry of the bar: five cells of 88 pixels with gaps of 5 between the side margins. The cells
// start at x = 10, 103, 196, 289 and 382, and the last one ends at 470, where the right margin
// begins.
class SoftKeyBarTest : public FormTest
{
protected:
    static constexpr int CellWidth = 88; // (460 - 20) / 5
    static constexpr int BarTop = 480 - 45;

    static int cellLeft(int k) { return 10 + k * (CellWidth + 5); }

    String label{"Edit"};
};

TEST_F(SoftKeyBarTest, KindsChooseCellAndContentColours)
{
    const ImageData* icon = iconByName(":ok");
    ASSERT_NE(icon, nullptr);
    struct Case
    {
        int32_t kind;
        bool text;
        int cell;
        // Theme index of the text or icon; -1 marks a kind that must leave its cell blank.
        int content;
    };
    // Empty is given an icon as well, to show that the kind alone decides whether content appears.
    // The bare 9 is expected to come out like IconKey.
    const Case cases[] = {
        {SoftKey::IconKey, false, ColourKey, ColourKeyText},
        {SoftKey::TextKey, true, ColourKey, ColourKeyText},
        {SoftKey::TextOn, true, ColourEdit, ColourEditKeyText},
        {SoftKey::TextDisabled, true, ColourBox, ColourBoxText},
        {SoftKey::IconDisabled, false, ColourBox, ColourBoxText},
        {SoftKey::IconOn, false, ColourEdit, ColourEditKeyText},
        {SoftKey::Empty, false, ColourBox, -1},
        {9, false, ColourKey, ColourKeyText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // Each kind starts on a plain background, so nothing from the previous bar can enter the
        // counts.
        display->clear(themeColor(ColourBackground));
        Form form;
        for (int k = 0; k < Form::SoftKeyCount; ++k) {
            if (c.text)
                form.softKeys[k].setText(c.kind, &label);
            else
                form.softKeys[k].setIcon(c.kind, icon);
        }
        paintBelowHeader(form, 0);
        for (int k = 0; k < Form::SoftKeyCount; ++k) {
            // The first probe, 4 pixels from the left edge, lies beside the centred content; the
            // second, at 88 + 2, is in the middle of the 5 pixel gap.
            EXPECT_EQ(pixel(cellLeft(k) + 4, BarTop + 20), theme(c.cell));
            EXPECT_EQ(pixel(cellLeft(k) + CellWidth + 2, BarTop + 20), theme(ColourBackground))
                << "gap after cell " << k;
            // Content: pixels inside the cell that are not the cell colour.
            const int cellPixels = (CellWidth - 20) * 30;
            // Looks at 68 by 30 = 2040 pixels. The inset of 10 at the sides and 5 at the top keeps
            // the cell's edges out of the count.
            const int content = cellPixels - countColour(themeColor(c.cell), cellLeft(k) + 10,
                                                         BarTop + 5, CellWidth - 20, 30);
            if (c.content < 0) {
                EXPECT_EQ(content, 0);
                continue;
            }
            EXPECT_GT(content, 20);
            // Opaque content colours appear as they are.
            if (themeColor(c.content) >> 24 == 0xFF) {
                // A translucent content colour is blended with the cell and would not be found by
                // an exact match, hence the alpha test before it.
                EXPECT_GT(countColour(themeColor(c.content), cellLeft(k), BarTop, CellWidth, 40),
                          5);
            }
        }
    }
}

TEST_F(SoftKeyBarTest, ContentIsCentredInItsCell)
{
    Form form;
    // TextOn and IconOn share one content colour, so the same column scan serves both cells.
    form.softKeys[2].setText(SoftKey::TextOn, &label);
    form.softKeys[4].setIcon(SoftKey::IconOn, iconByName(":ok"));
    paintBelowHeader(form, 0);
    // Columns of the content colour in each cell.
    auto contentSpan = [&](int k, int* first, int* last) {
        *first = 480;
        *last = -1;
        for (int x = cellLeft(k); x < cellLeft(k) + CellWidth; ++x)
            if (countColour(themeColor(ColourEditKeyText), x, BarTop, 1, 40) > 0) {
                *first = std::min(*first, x);
                *last = x;
            }
    };
    int first, last;
    contentSpan(2, &first, &last);
    // 44 is half a cell, so the text starts half its width to the left of the centre. Glyphs can
    // have blank columns at their sides, so the painted columns need only lie within this span.
    const int textLeft = cellLeft(2) + 44 - textWidth(fontForRole(2), label.c_str()) / 2;
    EXPECT_GE(first, textLeft);
    EXPECT_LE(last, textLeft + textWidth(fontForRole(2), label.c_str()));
    contentSpan(4, &first, &last);
    // An icon 16 pixels wide, centred on 382 + 44 = 426, covers columns 418 to 433.
    EXPECT_GE(first, cellLeft(4) + 44 - 8);
    EXPECT_LE(last, cellLeft(4) + 44 + 7);
    // This also fails when no icon was drawn, since contentSpan then leaves first at 480 and last
    // at -1.
    EXPECT_GT(last, first);
}

TEST_F(SoftKeyBarTest, HiddenBarDrawsNothing)
{
    Form form;
    // A filled key makes sure that the blank bar comes from hiding it and not from a lack of
    // content.
    form.softKeys[0].setText(SoftKey::TextKey, &label);
    form.setButtonBarHidden(true);
    paintBelowHeader(form, 0);
    EXPECT_EQ(countColour(themeColor(ColourBackground), 0, BarTop, 480, 45), 480 * 45);
}

// Drives the help icon and its fading hint through the idle time of the fake host. The hint lies
// to the left of the icon, so the place of its box depends on the width of the translated text.
class HelpHintTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        form.setTitle(&title);
        form.helpPage = 3;
        hintWidth = textWidth(fontForRole(3), appLocale().text(TextId::PressMenuForHelp).c_str());
    }
    // A point inside the hint box, left of its text.
    uint32_t hintBoxPixel() const { return pixel(10 + 460 - 29 - hintWidth - 18, 10 + 3); }
    // Pixels of the help icon's area that differ from the title colour.
    int iconPixels() const
    {
        // The area is 24 by 20 = 480 pixels at (441, 15); what still has the title colour is
        // subtracted.
        return 24 * 20 - countColour(themeColor(ColourTitleBackground), 10 + 460 - 29, 15, 24, 20);
    }
    void paintAt(int idle)
    {
        // Set before every paint, because the form reads the counter while painting and may reset
        // it to 0.
        host.idle = idle;
        display->clear(themeColor(ColourBackground));
        paintBelowHeader(form, 0);
    }

    RecordingForm form;
    int hintWidth = 0;
};

TEST_F(HelpHintTest, NoIconWithoutHelpPage)
{
    form.helpPage = 0;
    // At 8000 the hint would be fully visible, so its absence is due to helpPage being 0.
    paintAt(8000);
    EXPECT_EQ(iconPixels(), 0);
    EXPECT_EQ(hintBoxPixel(), theme(ColourTitleBackground));
}

// The expected strengths follow v = (idle - 5000) / 8 on the way in and (15000 - idle) / 8 on the
// way out, capped at full strength. 5800 and 14200 both give 800 / 8 = 100, an alpha that the
// blend helper can reproduce exactly.
TEST_F(HelpHintTest, HintFadesInAfterFiveSecondsAndOutTowardsFifteen)
{
    paintAt(0);
    const int dimIcon = iconPixels();
    EXPECT_GT(dimIcon, 0);
    EXPECT_EQ(hintBoxPixel(), theme(ColourTitleBackground));
    paintAt(5000);
    EXPECT_EQ(hintBoxPixel(), theme(ColourTitleBackground));

    paintAt(5800); // v = 100
    EXPECT_EQ(hintBoxPixel(), blend(theme(ColourBox), 100, theme(ColourTitleBackground)));
    paintAt(10000); // v = 625, held at full strength
    EXPECT_EQ(hintBoxPixel(), theme(ColourBox));
    paintAt(14200); // v = 100 on the way out
    EXPECT_EQ(hintBoxPixel(), blend(theme(ColourBox), 100, theme(ColourTitleBackground)));
    EXPECT_FALSE(helpHintDone);

    // The end is exclusive: 15000 leaves the hint pending, and the next millisecond marks it as
    // done.
    paintAt(15000);
    EXPECT_FALSE(helpHintDone);
    paintAt(15001);
    EXPECT_TRUE(helpHintDone);

    // Shown once per run: later paints keep the idle counter at 0.
    const int resets = host.idleResets;
    // 9000 would show the hint at full strength if it were still pending. Now the paint calls
    // resetKeyIdle instead, and the icon looks as it did at idle 0.
    paintAt(9000);
    EXPECT_EQ(host.idle, 0);
    EXPECT_EQ(host.idleResets, resets + 1);
    EXPECT_EQ(hintBoxPixel(), theme(ColourTitleBackground));
    EXPECT_EQ(iconPixels(), dimIcon);
}

TEST_F(FormTest, DebugLineIsDrawnOnlyWhenSwitchedOn)
{
    Form form;
    paintBelowHeader(form, 0);
    // The baseline for the top strip of the content; the debug line must then change more than 20
    // of its pixels.
    const int plain = countColour(themeColor(ColourBackground), 10, 10, 460, 20);
    debugOverlay = true;
    debugValues[0] = 42;
    display->clear(themeColor(ColourBackground));
    paintBelowHeader(form, 0);
    EXPECT_LT(countColour(themeColor(ColourBackground), 10, 10, 460, 20), plain - 20);
    // Both are globals, and SetUp resets only the overlay flag, so the value is put back here.
    debugOverlay = false;
    debugValues[0] = 0;
}

// A screen of the kind the menus show: title, a few lines of content and
// soft keys of several kinds.
class SampleForm : public Form
{
public:
    // The String members are constructed before this body runs, so their addresses can be handed
    // out, and they live as long as the form's own code uses them. The fifth soft key is not set
    // and stays empty.
    SampleForm()
    {
        setTitle(&titleText);
        helpPage = 7;
        softKeys[0].setIcon(SoftKey::IconKey, iconByName(":left"));
        softKeys[1].setText(SoftKey::TextKey, &editText);
        softKeys[2].setText(SoftKey::TextOn, &onText);
        softKeys[3].setIcon(SoftKey::IconDisabled, iconByName(":cross"));
    }
    void paintForm(Canvas& canvas) override
    {
        // The drawing calls take screen coordinates, so the content origin is added. The rectangle
        // traces the clip area, which makes a shifted or resized content area show up in the
        // image.
        const Canvas::Point origin = canvas.getAbsolutePosition();
        const char* lines[] = {"Channel 1   Aileron", "Channel 2   Elevator",
                               "Channel 3   Throttle"};
        for (int i = 0; i < 3; ++i)
            canvas.drawText(origin.x + 10, origin.y + 10 + i * 40, lines[i], fontForRole(0));
        canvas.drawRect(origin.x, origin.y, canvas.clipWidth(), canvas.clipHeight());
    }

    String titleText{"Servo Setup"};
    String editText{"Edit"};
    String onText{"On"};
};

TEST_F(FormTest, WholeFormMatchesGoldenImage)
{
    // The idle counter of a new fixture is 0, so the picture holds the help icon but no hint.
    SampleForm form;
    lcdClear(themeColor(ColourBackground));
    paintBelowHeader(form, 0);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("form_title_content_softkeys"));
}

TEST_F(FormTest, CloseFormReachesTheHost)
{
    closeForm();
    EXPECT_EQ(host.closeRequests, 1);
    // The fake host itself lives on in the fixture, so its counter can still be read after it is
    // detached.
    setFormHost(nullptr);
    closeForm(); // without a host: dropped
    EXPECT_EQ(host.closeRequests, 1);
}

} // namespace
