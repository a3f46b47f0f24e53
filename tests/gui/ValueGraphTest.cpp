/*
 * Checks a bar graph with axis labels and a small vertical gauge by reading back the pixels they
 * paint. The graph tests set a range first and points afterwards, because in automatic mode each
 * point may widen the range. They then paint in one distinctive ink colour and compare the inked
 * columns with computed bar positions. The gauge tests turn one painted column into a string of
 * marks, so the expected bar can be read directly in the table.
 */
#include "WidgetTestSupport.h"

#include "graphics/LcdBridge.h"
#include "gui/widgets/InputViewbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/ValueGraph.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

using namespace widget_test;

// Pixels read back have no top byte, so comparisons mask it off.
constexpr uint32_t Ink = 0xFF2040E0; // the frame's drawing colour in these tests

class ValueGraphTest : public DisplayFixture
{
protected:
    // Paints the graph at (x, y) in a cell w wide, in the colour Ink.
    void paintGraph(ValueGraph& graph, int x, int y, int w, bool highlighted = false)
    {
        display->clear(0xFF000000 | themeColor(ColourBackground));
        Canvas cell(&screen);
        cell.setRect(x, y, w, graph.graphHeight);
        // The graph draws in this global colour, so it has to be set before the graph is painted.
        drawColor = Ink;
        cell.paintControl(graph, highlighted);
    }
    bool inked(int x, int y) const { return pixel(x, y) == (Ink & 0xFFFFFF); }
    // Columns of row y inked between x0 and x1, as runs "start-end".
    std::vector<std::pair<int, int>> runs(int y, int x0, int x1) const
    {
        std::vector<std::pair<int, int>> out;
        for (int x = x0; x <= x1; ++x) {
            if (!inked(x, y))
                continue;
            // A column next to the end of the last run extends it, any other begins a new one:
            // columns 1, 2, 3 and 7 give 1-3 and 7-7.
            if (!out.empty() && out.back().second == x - 1)
                out.back().second = x;
            else
                out.push_back({x, x});
        }
        return out;
    }
};

TEST_F(ValueGraphTest, ConstructionAndAutoRange)
{
    ValueGraph graph(String("X:1;a"), 4, 300, 120, fontForRole(3));
    EXPECT_EQ(graph.padding, 10);
    EXPECT_EQ(graph.pointCount, 4);
    EXPECT_EQ(graph.preferredHeight(), 120);
    EXPECT_EQ(graph.graphWidth, 300);
    EXPECT_STREQ(graph.labelFormat.c_str(), "X:1;a");
    EXPECT_FALSE(graph.isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(graph.points[i], 0);

    // Two equal limits of zero switch to automatic range. The values 5, -3 and 10 then widen it to
    // -3..10, although they all overwrite the same point.
    graph.setRange(0, 0);
    EXPECT_EQ(graph.autoRange, 1);
    for (int16_t v : {5, -3, 10})
        graph.setPoint(1, v);
    EXPECT_EQ(graph.rangeMin, -3);
    EXPECT_EQ(graph.rangeMax, 10);
    graph.setPoint(4, 99); // past the end: ignored
    graph.setPoint(-1, 99);
    EXPECT_EQ(graph.rangeMax, 10);

    graph.setRange(0, 50);
    EXPECT_EQ(graph.autoRange, 0);
    // With a fixed range the value is stored as given and the range stays; a value above the
    // maximum is limited only when it is drawn.
    graph.setPoint(0, 80);
    EXPECT_EQ(graph.points[0], 80);
    EXPECT_EQ(graph.rangeMax, 50);
    graph.setDecimals(2);
    EXPECT_EQ(graph.decimals, 2);
}

TEST_F(ValueGraphTest, BarsStandOnTheBottomOfThePlot)
{
    // Plot 100 x 100 pixels: cell 200 wide, graph 104 + font height high.
    const int32_t fh = fontHeight(fontForRole(3));
    ValueGraph graph(String(""), 7, 200, static_cast<int16_t>(104 + fh), fontForRole(3));
    graph.setRange(-50, 100);
    const int16_t values[7] = {100, 50, 0, -20, -50, 200, 1};
    for (int i = 0; i < 7; ++i)
        graph.setPoint(i, values[i]);
    paintGraph(graph, 10, 20, 200);
    // The plot begins 100 pixels into the cell, leaving room for the Y labels, and 2 rows below
    // its top.
    const int px = 10 + 100;
    const int py = 20 + 2;
    // Frame of 99 x 99 at the plot's corner.
    EXPECT_TRUE(inked(px, py));
    EXPECT_TRUE(inked(px + 98, py + 98));
    EXPECT_FALSE(inked(px + 99, py + 99));
    // Row just above the bottom frame line: bars 12 wide at 1, 15, 29, ...;
    // value 100 -> 100 x 100 / 150 = 66 high, 50 -> 33; 0, -20, -50 none;
    // 200 is held at 100; 1 -> 0.
    std::vector<std::pair<int, int>> expected = {
        {px + 1, px + 12}, {px + 15, px + 26}, {px + 71, px + 82}};
    // The plot gives each of the 7 bars 100 / 7 = 14 columns, so bar i starts at 1 + 14 x i and
    // the sixth at 71. The columns searched leave out the frame's side lines at px and px + 98.
    EXPECT_EQ(runs(py + 97, px + 1, px + 97), expected);
    // The 66 rows of the first bar include the bottom frame line: they run from py + 33 to py +
    // 98, so py + 32 must be clear.
    EXPECT_TRUE(inked(px + 5, py + 99 - 66));
    EXPECT_FALSE(inked(px + 5, py + 99 - 67));
    EXPECT_TRUE(inked(px + 20, py + 99 - 33));
    EXPECT_FALSE(inked(px + 20, py + 99 - 34));
}

TEST_F(ValueGraphTest, EmptyRangeDrawsFrameWithoutBars)
{
    ValueGraph graph(String("Y:1;$H"), 3, 200, 80, fontForRole(3));
    graph.setRange(10, 10);
    graph.setPoint(0, 10);
    // Turned off by hand so that the range stays fixed at its equal limits. The span is 10 - 10 =
    // 0, and bar heights are scaled by dividing by the span, so this case must draw no bars at
    // all.
    graph.autoRange = 0;
    paintGraph(graph, 0, 0, 200);
    EXPECT_TRUE(inked(100, 2));
    EXPECT_EQ(runs(60, 101, 180).size(), 0u);
}

TEST_F(ValueGraphTest, LabelTexts)
{
    // Paints one label group into an empty plot and tells where ink fell
    // left of the plot (Y labels) and below it (X labels).
    struct Case
    {
        const char* format;
        bool yInk;
        bool xInk;
    } cases[] = {
        {"Y:1;$H", true, false},        {"X:3;$L;0;$H;", false, true},
        {"Z:3;a;b;c", false, false},    {"X:3a;b", false, false},
        {"X:1;$", false, false},        {"ab Y:2;$L;$H", true, false},
        {"X:0;a;b;Y:1;c", false, true}, // count 0: the rest are middle X labels
    };
    // A group is an axis letter, a colon, a count and a semicolon, then the labels. An unknown
    // letter, a missing semicolon after the count or a lone dollar sign draws nothing, while text
    // in front of a valid group is skipped.
    for (const Case& c : cases) {
        ValueGraph graph(String(c.format), 1, 300, 100, fontForRole(3));
        graph.setRange(-100, 100);
        paintGraph(graph, 0, 0, 300);
        const uint32_t background = themeColor(ColourBackground) & 0xFFFFFF;
        int yInk = 0, xInk = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 96; ++x)
                yInk += pixel(x, y) != background;
        // The frame's lowest row is 96 less the font height; starting two rows below it keeps the
        // frame out of the count.
        for (int y = 100 - fontHeight(fontForRole(3)) - 2; y < 100; ++y)
            for (int x = 100; x < 300; ++x)
                xInk += pixel(x, y) != background;
        EXPECT_EQ(yInk > 0, c.yInk) << c.format;
        EXPECT_EQ(xInk > 0, c.xInk) << c.format;
    }
}

TEST_F(ValueGraphTest, GraphsMatchGolden)
{
    const int32_t font = fontForRole(3);
    Frame frame(-1, 5, 0, 0);
    boxInTheme(frame);
    auto* bars = new ValueGraph(String("X:3;$L;0;$H;Y:2;$H;$L"), 9, 300, 130, font);
    bars->setRange(-100, 100);
    const int16_t values[9] = {-100, -50, 0, 25, 50, 75, 100, 60, 10};
    for (int i = 0; i < 9; ++i)
        bars->setPoint(i, values[i]);
    auto* counted = new ValueGraph(String("X:2;0s;15s;Y:1;$H mA"), 24, 300, 110, font);
    // Automatic range has to be chosen before the points are set, as it grows with each setPoint.
    counted->setRange(0, 0);
    counted->setDecimals(1);
    // Gives an uneven but repeatable pattern from 0 to 199, for example 0, 37, 74, 111, 148, 185,
    // 22, so the stored image stays comparable.
    for (int i = 0; i < 24; ++i)
        counted->setPoint(i, static_cast<int16_t>((i * 37) % 200));
    frame.addChild(bars);
    frame.addChild(counted);
    auto* row = new Row;
    row->addChild(new Lbel("Pitch", 0, 4, fontForRole(0)), 100);
    // The three gauges show a bar upwards, a bar downwards and the bare centre line.
    row->addChild(new InputViewbox(4000, 3000));
    row->addChild(new InputViewbox(4000, -1500));
    row->addChild(new InputViewbox(4000, 0));
    frame.addChild(row);

    display->clear(0xFF000000 | themeColor(ColourBackground));
    Canvas canvas(&screen);
    canvas.setRect(10, 10, 330, 300);
    canvas.paintControl(frame, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("value_graphs", 0, 0, 350, 320));
}

class InputViewboxTest : public DisplayFixture
{
protected:
    // Column x of the bar, y 0..15, as '#' for theme colour 10 else '.'.
    std::string column(InputViewbox& box, bool highlighted = false)
    {
        display->clear(0xFF000000 | themeColor(ColourBackground));
        Canvas cell(&screen);
        // The cell is as high as the gauge's preferred 16 rows, so each character of the result
        // stands for one row, top first.
        cell.setRect(100, 100, 12, 16);
        cell.paintControl(box, highlighted);
        std::string out;
        for (int y = 0; y < 16; ++y)
            out += pixel(100 + 5, 100 + y) == (themeColor(ColourEdit) & 0xFFFFFF) ? '#' : '.';
        return out;
    }
};

TEST_F(InputViewboxTest, ConstructionMakesADisabledNarrowGauge)
{
    InputViewbox box(4000, 12);
    EXPECT_EQ(box.padding, 0);
    EXPECT_EQ(box.width, 12);
    EXPECT_EQ(box.height, -1);
    EXPECT_EQ(box.preferredHeight(), 16);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.viewValue, 12);
    EXPECT_EQ(box.fullScale, 4000);
}

TEST_F(InputViewboxTest, BarGrowsFromTheCentreLine)
{
    struct Case
    {
        int16_t scale;
        int16_t value;
        const char* column;
    } cases[] = {
        {4000, 4000, ".########......."},
        {4000, -4000, "........#######."},
        {4000, 500, "........#......."},
        {4000, 0, "........#......."},
        {4000, 2000, ".....####......."},
        {4000, 8000, "#########......."}, // 14 rows, cut at the top
        {0, 4000, "........#......."},
    };
    // The centre line is row 8 and full scale is 7 rows, rounded down: 2000 of 4000 gives 3 rows
    // above the line, and 500 gives none. A negative bar starts on the centre row itself, so -4000
    // covers rows 8 to 14. A scale of zero must not be divided by and leaves just the line.
    for (const Case& c : cases) {
        InputViewbox box(c.scale, c.value);
        EXPECT_EQ(column(box), c.column) << c.value << " of " << c.scale;
    }
}

TEST_F(InputViewboxTest, FrameAndInsideColours)
{
    InputViewbox box(4000, 0);
    // Called only for its painting; the returned string is not used. The pixel at the cell's
    // corner belongs to the frame, and the one at (101, 102) to the inside.
    column(box, true);
    EXPECT_EQ(pixel(100, 100), themeColor(ColourHighlightText) & 0xFFFFFF);
    EXPECT_EQ(pixel(101, 102), themeColor(ColourBox) & 0xFFFFFF);
    column(box, false);
    EXPECT_EQ(pixel(100, 100), themeColor(ColourForeground) & 0xFFFFFF);
    EXPECT_EQ(pixel(101, 102), themeColor(ColourBackground) & 0xFFFFFF);
    // A hidden gauge paints nothing, so the corner keeps the background colour from the clearing.
    box.setVisible(false);
    column(box, false);
    EXPECT_EQ(pixel(100, 100), themeColor(ColourBackground) & 0xFFFFFF);
}

} // namespace
