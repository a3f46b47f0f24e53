#include "mainmenu/apps/DataGraphForm.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"

#include "gui/Keys.h"
#include "gui/Toast.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The data graph: window moves and zoom steps, the cursor, the choice of the
// selected series, and what the plot shows.
namespace {

constexpr uint32_t SensorId = 0xA4120011;
constexpr uint32_t Origin = 7000;

// Paints as the screen manager does and remembers where the content went.
class ProbedGraph : public DataGraphForm
{
public:
    using DataGraphForm::DataGraphForm;
    void paintForm(Canvas& canvas) override
    {
        origin = canvas.getAbsolutePosition();
        DataGraphForm::paintForm(canvas);
    }
    Canvas::Point origin{};
};

class DataGraphFormTest : public AnalyzerScreenFixture
{
protected:
    void SetUp() override
    {
        AnalyzerScreenFixture::SetUp();
        altitude.item.resetFor(SensorId, 1);
        std::strcpy(altitude.item.label, "Altitude");
        std::strcpy(altitude.item.unit, "m");
        temperature.item.resetFor(SensorId, 2);
        std::strcpy(temperature.item.label, "Temp");
        std::strcpy(temperature.item.unit, "\xB0"
                                           "C");
    }

    // Altitude every second from 0 to 20 s and from 26 s to 120 s (a gap),
    // peaking at 20 s; temperature every second, below zero for a while; a
    // mark at 40 s.
    void writeFlight()
    {
        std::string log = "# Glider\n" + description(SensorId, 1, "Altitude;m") +
                          description(SensorId, 2,
                                      "Temp;\xB0"
                                      "C");
        for (uint32_t s = 0; s <= 120; ++s) {
            const uint32_t time = Origin + s * 1000;
            if (s <= 20 || s >= 26)
                log += dataLine(time, SensorId, 1, 1, 0, s <= 20 ? s * 5 : 130 - s);
            log += dataLine(time, SensorId, 2, 1, 1, static_cast<uint32_t>((s % 40) * 10 - 100));
            if (s == 40)
                log += key(time, 0) + "15;16;0;Launch\n";
        }
        writeLog(log);
    }

    std::unique_ptr<ProbedGraph> open(TelemetrySample* first, TelemetrySample* second = nullptr,
                                      TelemetrySample* third = nullptr)
    {
        LogItems items{100, true};
        reader.load(LogPath, items);
        return std::make_unique<ProbedGraph>(
            DataGraphRequest{&path, &reader, {first, second, third}});
    }

    // Whether a key stopped its repeat since the last call.
    bool keyRepeatStopped()
    {
        const bool stopped = harness->manager.waitingForRelease();
        harness->manager.tick(); // no key held: the wait ends
        return stopped;
    }

    // Pixels of the foreground colour within 2 pixels of a plot point.
    int foregroundAround(const ProbedGraph& graph, int x, int y) const
    {
        return countColour(themeColor(ColourForeground), graph.origin.x + x - 2,
                           graph.origin.y + y - 2, 5, 5);
    }

    String path{LogPath};
    LogReader reader;
    TelemetrySample altitude;
    TelemetrySample temperature;
};

TEST_F(DataGraphFormTest, ZoomStepsOutAndInThenStops)
{
    writeFlight();
    auto graph = open(&altitude);
    keyRepeatStopped();
    std::vector<int32_t> widths;
    for (int i = 0; i < 4; ++i) {
        graph->handleEvent(KEY_3, 0);
        widths.push_back(graph->windowWidth());
    }
    EXPECT_EQ(widths, (std::vector<int32_t>{120, 240, 480, 600}));
    EXPECT_FALSE(keyRepeatStopped());
    EXPECT_EQ(graph->softKeys[2].kind, SoftKey::IconDisabled);
    graph->handleEvent(KEY_3, 0);
    EXPECT_EQ(graph->windowWidth(), 600);
    EXPECT_TRUE(keyRepeatStopped());

    widths.clear();
    for (int i = 0; i < 8; ++i) {
        graph->handleEvent(KEY_4, 0);
        widths.push_back(graph->windowWidth());
    }
    EXPECT_EQ(widths, (std::vector<int32_t>{480, 240, 120, 60, 30, 15, 7, 5}));
    EXPECT_FALSE(keyRepeatStopped());
    EXPECT_EQ(graph->softKeys[3].kind, SoftKey::IconDisabled);
    graph->handleEvent(KEY_4, 0);
    EXPECT_TRUE(keyRepeatStopped());
}

TEST_F(DataGraphFormTest, WindowMovesByItsWidthAndStopsAtTheStart)
{
    writeFlight();
    auto graph = open(&altitude);
    keyRepeatStopped();
    EXPECT_EQ(graph->softKeys[0].kind, SoftKey::IconDisabled);
    EXPECT_GT(graph->pointCount(0), 20);
    graph->handleEvent(KEY_2, 0);
    EXPECT_EQ(graph->windowStart(), 60);
    EXPECT_EQ(graph->point(0, 0).time, 60000u);
    EXPECT_EQ(graph->softKeys[0].kind, SoftKey::IconKey);
    graph->handleEvent(KEY_1, 0);
    EXPECT_EQ(graph->windowStart(), 0);
    EXPECT_FALSE(keyRepeatStopped());
    graph->handleEvent(KEY_1, 0);
    EXPECT_EQ(graph->windowStart(), 0);
    EXPECT_TRUE(keyRepeatStopped());
}

TEST_F(DataGraphFormTest, WithoutSeriesOnlyTheAxesAreDrawnAndNothingMoves)
{
    writeFlight();
    auto graph = open(nullptr);
    EXPECT_EQ(graph->softKeys[1].kind, SoftKey::IconDisabled);
    graph->handleEvent(KEY_2, 0);
    EXPECT_EQ(graph->windowStart(), 0);
    EXPECT_TRUE(keyRepeatStopped());
    paintScreen(*graph);
    EXPECT_TRUE(matchesGoldenScreen("data_graph_empty"));
}

TEST_F(DataGraphFormTest, GapBreaksTheLineOnlyInShortWindows)
{
    writeFlight();
    auto graph = open(&altitude);
    paintScreen(*graph);
    // The segment before the gap ends at 20 s with its peak: a dot there.
    // 100 m of a 104 m scale: y = 280 - 100 / 104 * 240.
    constexpr int PeakY = 49;
    EXPECT_GE(foregroundAround(*graph, 75 + 20 * 6, PeakY), 5);
    graph->handleEvent(KEY_3, 0);
    paintScreen(*graph);
    EXPECT_EQ(foregroundAround(*graph, 75 + 20 * 3, PeakY), 0);
}

TEST_F(DataGraphFormTest, CursorStepsScrollAtTheEndsAndKeepItsTimeAcrossSeries)
{
    writeFlight();
    auto graph = open(&altitude, &temperature);
    EXPECT_FALSE(graph->handleEvent(KEY_UP, 0)); // not armed before a paint
    paintScreen(*graph);
    EXPECT_TRUE(graph->handleEvent(KEY_UP, 0));
    EXPECT_EQ(graph->cursor(), 1);
    graph->handleEvent(KEY_ENTER, 1);
    EXPECT_TRUE(graph->stepOfTen());
    EXPECT_STREQ(toastText.c_str(), "x10");
    graph->handleEvent(KEY_UP, 0);
    EXPECT_EQ(graph->cursor(), 11);
    const uint32_t cursorTime = graph->point(0, 11).time;

    graph->handleEvent(KEY_5, 0);
    EXPECT_EQ(graph->selectedSeries(), 1);
    EXPECT_EQ(graph->point(1, graph->cursor()).time, cursorTime);

    const int count = graph->pointCount(1);
    while (graph->cursor() < count - 11)
        graph->handleEvent(KEY_UP, 0);
    graph->handleEvent(KEY_UP, 0);
    EXPECT_EQ(graph->windowStart(), 30);
    EXPECT_FALSE(graph->handleEvent(KEY_UP, 0)); // disarmed until painted again
    paintScreen(*graph);
    EXPECT_GT(graph->cursor(), 10); // still at the time it had
    while (graph->cursor() > 10)
        graph->handleEvent(KEY_DOWN, 0);
    graph->handleEvent(KEY_DOWN, 0);
    EXPECT_EQ(graph->windowStart(), 0);
}

// Enter and Menu, pressed on the keys: one toggle per press, however long
// the key is held.
TEST_F(DataGraphFormTest, EnterAndMenuToggleTheStepOfTenOncePerPress)
{
    writeFlight();
    DataGraphForm* graph = open(&altitude).release();
    std::vector<std::string> seen;
    const auto look = [&] {
        seen.push_back((graph->stepOfTen() ? "on " : "off ") + std::string(toastText.c_str()));
    };
    harness->holdKey(KEY_ENTER, 100, 1500); // repeats would start at 900
    harness->at(1050, look);                // within the toast's second
    harness->holdKey(KEY_MENU, 1700, 1750);
    harness->at(1800, look);
    harness->holdKey(KEY_MENU, 1900, 3000);
    harness->at(2850, look);
    harness->holdKey(KEY_ESC, 3200, 3250);
    harness->closeEverythingAt(6000);
    harness->manager.pushForm(std::unique_ptr<Form>(graph), true);
    EXPECT_EQ(seen, (std::vector<std::string>{"on x10", "off x1", "on x10"}));
    EXPECT_EQ(harness->keysOf(KEY_ENTER).size(), 1u);
    EXPECT_EQ(harness->keysOf(KEY_MENU).size(), 2u);
    EXPECT_TRUE(harness->services.helpPages.empty()); // Menu was the screen's
}

// The step's message is on the screen from the first frame after the key
// on, not only in the toast's text.
TEST_F(DataGraphFormTest, StepMessageIsDrawnRightAfterTheKey)
{
    writeFlight();
    DataGraphForm* graph = open(&altitude).release();
    harness->holdKey(KEY_ENTER, 500, 560);
    bool matched = false;
    harness->at(700, [&] { matched = matchesGoldenScreen("data_graph_step_toast"); });
    harness->closeEverythingAt(1000);
    harness->manager.pushForm(std::unique_ptr<Form>(graph), true);
    EXPECT_TRUE(matched);
}

// A label wider than the screen keeps its start and loses its end.
TEST_F(DataGraphFormTest, LongLabelIsCutAtItsEnd)
{
    writeFlight();
    std::strcpy(altitude.item.label, "ALTITUDE ABOVE THE LAUNCH POINT, BAROMETRIC");
    auto graph = open(&altitude);
    paintScreen(*graph);
    EXPECT_TRUE(matchesGoldenScreen("data_graph_long_label"));
}

TEST_F(DataGraphFormTest, SingleSeriesStaysSelected)
{
    writeFlight();
    auto graph = open(nullptr, &temperature);
    EXPECT_EQ(graph->selectedSeries(), 1);
    graph->handleEvent(KEY_5, 0);
    EXPECT_EQ(graph->selectedSeries(), 1);
}

// An hour of altitude every second, climbing slowly and falling at once
// every 200 s: at the widest windows (480 s, 600 s) a short segment follows
// each fall, and the stroke keeps to the line there (no filled wedge).
TEST_F(DataGraphFormTest, HourLongLogAtTheWidestWindows)
{
    std::string log = "# Glider\n" + description(SensorId, 1, "Altitude;m");
    for (uint32_t s = 0; s <= 3600; ++s)
        log += dataLine(Origin + s * 1000, SensorId, 1, 1, 0, (s % 200) * 20);
    writeLog(log);
    auto graph = open(&altitude);
    for (const int32_t width : {120, 240}) {
        graph->handleEvent(KEY_3, 0);
        ASSERT_EQ(graph->windowWidth(), width);
    }
    for (const char* golden : {"data_graph_hour_480", "data_graph_hour"}) {
        graph->handleEvent(KEY_3, 0);
        paintScreen(*graph);
        EXPECT_TRUE(matchesGoldenScreen(golden)) << graph->windowWidth();
    }
}

TEST_F(DataGraphFormTest, TwoSeriesWithCursorAndMark)
{
    writeFlight();
    auto graph = open(&altitude, &temperature);
    paintScreen(*graph);
    for (int i = 0; i < 40; ++i)
        graph->handleEvent(KEY_UP, 0);
    paintScreen(*graph);
    EXPECT_TRUE(matchesGoldenScreen("data_graph"));
}

} // namespace
