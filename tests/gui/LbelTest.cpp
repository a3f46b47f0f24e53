/*
 * Checks labels and paint boxes, mainly by comparing pixels: a control is painted through a
 * canvas, its cell is read back, and the same text drawn directly gives the expected picture. Both
 * go through render, which clears the display first and returns a copy, so one picture cannot leak
 * into the other. The scrolling test needs a label inside a focused row and counts paints, not
 * time. The paint box tests record the calls that reach the paint function, and the last test
 * compares three label styles with a stored image.
 */
#include "WidgetTestSupport.h"

#include "../support/GoldenImage.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"

#include <vector>

namespace {

using namespace widget_test;

constexpr int CellX = 40;
constexpr int CellY = 60;
constexpr int CellHeight = 30;

class LbelTest : public DisplayFixture
{
protected:
    // The pixels of the test cell after `draw` ran on a cleared display.
    template <class Draw> std::vector<uint32_t> render(Draw draw, int cellWidth)
    {
        display->clear(0xFF000000);
        draw();
        std::vector<uint32_t> pixels;
        for (int y = CellY; y < CellY + CellHeight; ++y)
            for (int x = CellX; x < CellX + cellWidth; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    }

    // Paints the label through a cell canvas of the given width.
    std::vector<uint32_t> paintLabel(Lbel& label, int cellWidth, bool highlighted = false)
    {
        return render(
            [&] {
                Canvas cell(&screen);
                cell.setRect(CellX, CellY, cellWidth, CellHeight);
                cell.paintControl(label, highlighted);
            },
            cellWidth);
    }

    // The text drawn directly at (x, y) of the cell, clipped to it.
    std::vector<uint32_t> expectText(const char* text, int32_t font, int x, int cellWidth,
                                     uint32_t colour)
    {
        return render(
            [&] {
                Canvas cell(&screen);
                cell.setRect(CellX, CellY, cellWidth, CellHeight);
                // drawText takes its colour from this global, so it is set first. The cell origin
                // is added by hand, and the text is centred vertically: a font 20 high would start
                // 5 rows down in the cell of 30.
                drawColor = colour;
                cell.drawText(CellX + x, CellY + (CellHeight - fontHeight(font)) / 2, text, font);
            },
            cellWidth);
    }
};

TEST_F(LbelTest, ConstructionAndSizes)
{
    Lbel label("Throttle", 0, 3, fontForRole(0));
    EXPECT_FALSE(label.isEnabled());
    EXPECT_EQ(label.alignment, Lbel::AlignLeft);
    EXPECT_STREQ(label.text.c_str(), "Throttle");
    // The padding of 3 counts on both sides, hence 6 in the width; it adds nothing to the height.
    EXPECT_EQ(label.preferredWidth(), textWidth(fontForRole(0), "Throttle") + 6);
    EXPECT_EQ(label.preferredHeight(), fontHeight(fontForRole(0)));
    EXPECT_GT(label.preferredHeight(), 0);

    label.setAlignment(1);
    EXPECT_EQ(label.alignment, Lbel::AlignRight);
    label.setCentered(true);
    EXPECT_EQ(label.alignment, Lbel::AlignCentre);
    // Turning centring off does not bring back the earlier right alignment; the label stays
    // centred.
    label.setCentered(false);
    EXPECT_EQ(label.alignment, Lbel::AlignCentre);
}

TEST_F(LbelTest, EnterIsConsumed)
{
    Lbel label("x", 0, 0, 0);
    EXPECT_TRUE(label.handleEvent(KEY_ENTER, 0));
    EXPECT_FALSE(label.handleEvent(KEY_ESC, 0));
    EXPECT_FALSE(label.handleEvent(KEY_UP, 0));
}

TEST_F(LbelTest, AlignmentPlacesTheText)
{
    const int32_t font = fontForRole(0);
    const char* text = "Gear";
    const int textW = textWidth(font, text);
    const int cell = 120;
    const uint32_t normal = themeColor(ColourTitleText);
    // The padding of 4 matters at the sides but not in the centre: a text 30 pixels wide would
    // start at 45 when centred, at 4 on the left and at 86 on the right.
    struct Case
    {
        int32_t alignment;
        int x;
    } cases[] = {{Lbel::AlignCentre, (cell - textW) / 2},
                 {Lbel::AlignLeft, 4},
                 {Lbel::AlignRight, cell - 4 - textW}};
    for (const Case& c : cases) {
        Lbel label(text, 0, 4, font);
        label.alignment = c.alignment;
        EXPECT_EQ(paintLabel(label, cell), expectText(text, font, c.x, cell, normal))
            << c.alignment;
    }
}

TEST_F(LbelTest, HighlightedLabelsUseTheHighlightColour)
{
    const int32_t font = fontForRole(1);
    Lbel label("Flaps", 0, 2, font);
    EXPECT_EQ(paintLabel(label, 100, true),
              expectText("Flaps", font | FONT_REVERSED, 2, 100, themeColor(ColourHighlightText)));
    // With no visible flag set the label paints nothing, so the cell equals a display that was
    // only cleared.
    label.visibleFlags = 0;
    const auto blank = render([] {}, 100);
    EXPECT_EQ(paintLabel(label, 100), blank);
}

TEST_F(LbelTest, MarqueeScrollsTextWiderThanItsCell)
{
    const int32_t font = fontForRole(0);
    const char* text = "A rather long model name";
    Frame frame(-1, 5, 1, 0);
    auto* row = new Row;
    auto* label = new Lbel(text, 0, 2, font);
    row->addChild(label);
    frame.addChild(row);
    // over = preferred width - padding - cell width = 40
    const int cell = label->preferredWidth() - 2 - 40;
    const uint32_t colour = themeColor(ColourHighlightText);
    const int32_t reversed = font | FONT_REVERSED;

    row->focus();
    std::vector<int> shifts;
    // Each paint moves the count on by one, so all 91 must be made though only five are compared:
    // 25 is the last at rest, 26 the first shifted, 65 = 25 + 40 the first at the end, 90 the last
    // there.
    for (int paint = 1; paint <= 91; ++paint) {
        const auto drawn = paintLabel(*label, cell, true);
        if (paint == 25 || paint == 26 || paint == 65 || paint == 90 || paint == 91) {
            int found = -1;
            // The preferred width holds the padding twice, so the cell is the text width less 38.
            // Text starting at 2 - 40 then ends exactly at the cell's right edge, which makes 40
            // the largest shift; -1 stays if no shift matches.
            for (int shift = 0; shift <= 40 && found < 0; ++shift)
                if (drawn == expectText(text, reversed, 2 - shift, cell, colour))
                    found = shift;
            shifts.push_back(found);
        }
    }
    // Waits 25 paints, one pixel per paint to the end, holds, starts over.
    EXPECT_EQ(shifts, (std::vector<int>{0, 1, 40, 40, 0}));
    EXPECT_EQ(label->marqueeCounter, 0);

    // Without the row's focus the text stays put and the count is reset.
    paintLabel(*label, cell, true);
    paintLabel(*label, cell, true);
    EXPECT_EQ(label->marqueeCounter, 2);
    row->blur();
    paintLabel(*label, cell, false);
    EXPECT_EQ(label->marqueeCounter, 0);
}

TEST_F(LbelTest, ShortTextNeverMoves)
{
    Frame frame(-1, 5, 1, 0);
    auto* row = new Row;
    auto* label = new Lbel("Ok", 0, 2, fontForRole(0));
    row->addChild(label);
    frame.addChild(row);
    row->focus();
    const auto first = paintLabel(*label, 100, true);
    // These paints outlast the 25 of the wait, so a text that scrolled would have moved by now.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(paintLabel(*label, 100, true), first) << i;
}

struct PaintLog
{
    int calls = 0;
    bool highlighted = false;
    int width = 0;
    void paint(Canvas& canvas, bool isHighlighted)
    {
        ++calls;
        highlighted = isHighlighted;
        width = canvas.width();
    }
};

TEST_F(LbelTest, PaintboxHandsPaintingToItsFunction)
{
    PaintLog log;
    // The function holds a reference to the log, so the log is declared first and outlives the
    // box.
    Paintbox box(50, [&log](Canvas& canvas, bool highlighted) { log.paint(canvas, highlighted); });
    EXPECT_EQ(box.width, 50);
    EXPECT_EQ(box.padding, 0);
    EXPECT_FALSE(box.isEnabled());
    Canvas cell(&screen);
    cell.setRect(0, 0, 50, 20);
    cell.paintControl(box, true);
    EXPECT_EQ(log.calls, 1);
    EXPECT_TRUE(log.highlighted);
    EXPECT_EQ(log.width, 50);
}

// A screen that paints a box with one of its const members.
struct PaintingScreen
{
    // Mutable, because the member that counts is const and so is the object the test paints with.
    mutable int calls = 0;
    mutable int width = 0;
    void drawPicture(Canvas& canvas) const
    {
        ++calls;
        width = canvas.width();
    }
};

TEST_F(LbelTest, PaintByHandsTheCanvasToTheScreensMember)
{
    const PaintingScreen owner;
    Paintbox box(40, paintBy(&owner, &PaintingScreen::drawPicture));
    Paintbox blank(40, nullptr); // paints nothing, harmlessly
    Canvas cell(&screen);
    cell.setRect(0, 0, 40, 20);
    cell.paintControl(box, true);
    cell.paintControl(blank, true);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.width, 40);
}

TEST_F(LbelTest, LabelStylesMatchGolden)
{
    const char* texts[] = {"Left", "Centre", "Right"};
    for (int i = 0; i < 3; ++i) {
        Lbel label(texts[i], 0, 6, fontForRole(i == 1 ? 2 : 0));
        label.alignment = i == 0 ? Lbel::AlignLeft : i == 1 ? Lbel::AlignCentre : Lbel::AlignRight;
        Canvas cell(&screen);
        // Rows of 30 at a pitch of 34 start at 10, 44 and 78, so the last ends at 108, inside the
        // 120 rows compared.
        cell.setRect(10, 10 + i * 34, 160, 30);
        drawColor = themeColor(ColourFocus);
        // The highlighted label gets its focus tile beforehand, since a later fill would cover the
        // text.
        if (i == 2)
            cell.fillRoundRect(10, 10 + i * 34, 160, 30, 5);
        cell.paintControl(label, i == 2);
    }
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("label_styles", 0, 0, 180, 120));
}

} // namespace
