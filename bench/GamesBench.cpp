/*
 * Times whole chess and Gomoku searches at levels 1 to 5, and one update and paint of the snake
 * screen. Both search benchmarks set up a fixed position, start a search and call continueSearch
 * until it returns true, so an iteration covers a complete search. The thread's processor time is
 * read around each of those calls to find the longest one, which is reported beside the number of
 * calls.
 */
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "mainmenu/apps/ChessForm.h"
#include "mainmenu/apps/GomokuForm.h"
#include "mainmenu/apps/SnakeForm.h"
#include "mainmenu/apps/games/ChessEngine.h"
#include "mainmenu/apps/games/GomokuBoard.h"
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>

namespace {

// The thread's processor time in ms: a slice's own cost, whatever else runs.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined into one value: 2 s and 500,000 ns give 2000.5. Callers
    // use only the difference of two readings.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A middle game: both sides developed, castling still open.
constexpr const char* MiddleGame[8] = {"r...k..r", "ppp.qppp", "..np.n..", "..b.p...",
                                       "..B.P...", "..NP.N..", "PPP.QPPP", "R...K..R"};

void setMiddleGame(ChessEngine& engine)
{
    // The loop below overwrites just the piece and colour of the 64 squares, so the rest of the
    // position stays as this call leaves it.
    engine.newPosition();
    ChessPosition& p = engine.position();
    const char* pieces = ".pnbrqk";
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const char c = MiddleGame[row - 1][column - 1];
            // Squares are numbered by decimal row and column, from 11 to 88, while the table
            // counts from 0.
            const int square = 10 * row + column;
            // Setting bit 0x20 makes an ASCII letter lower case and leaves '.' as it is, since
            // that bit is already set there.
            const char lower = char(c | 0x20);
            // The index in the string is the piece code: 'n' gives 2, 'k' gives 6.
            const char* found = std::find(pieces, pieces + 7, lower);
            p.piece[square] = c == '.' ? 0 : int8_t(found - pieces);
            p.colour[square] = c == '.' ? 0 : (c == lower ? -1 : 1);
        }
    }
}

// The whole search at a level (what one update would take unsliced), and
// the longest slice of the search as the chess screen runs it per update.
void BM_ChessSearch(benchmark::State& state)
{
    const int level = int(state.range(0));
    // Kept across iterations, so it ends as the maximum of them all, whereas slices restarts and
    // reports the last search.
    double longestSlice = 0;
    int64_t slices = 0;
    for (auto _ : state) {
        ChessEngine engine;
        setMiddleGame(engine);
        engine.setSearchDepth(level);
        engine.startSearch();
        slices = 0;
        // The increment also runs after the call that finishes, so that call is counted.
        for (bool done = false; !done; ++slices) {
            const double start = threadMilliseconds();
            done = engine.continueSearch(ChessForm::SearchNodesPerUpdate);
            longestSlice = std::max(longestSlice, threadMilliseconds() - start);
        }
        benchmark::DoNotOptimize(engine.chosenMove());
    }
    state.counters["longest_slice_cpu_ms"] = longestSlice;
    state.counters["updates"] = double(slices);
}
BENCHMARK(BM_ChessSearch)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_GomokuSearch(benchmark::State& state)
{
    const int level = int(state.range(0));
    double longestSlice = 0;
    int64_t slices = 0;
    for (auto _ : state) {
        GomokuBoard board;
        board.clear();
        for (auto [x, y, stone] : {std::array{7, 7, 1},
                                   {8, 8, 2},
                                   {6, 8, 1},
                                   {8, 6, 2},
                                   {6, 6, 1},
                                   {5, 5, 2},
                                   {9, 7, 1}})
            board.place(x, y, int8_t(stone));
        // Levels 1 to 5 become arguments 4 to 8.
        board.startSearch(level + 3);
        slices = 0;
        for (bool done = false; !done; ++slices) {
            const double start = threadMilliseconds();
            done = board.continueSearch(GomokuForm::SearchNodesPerUpdate);
            longestSlice = std::max(longestSlice, threadMilliseconds() - start);
        }
    }
    state.counters["longest_slice_cpu_ms"] = longestSlice;
    state.counters["updates"] = double(slices);
}
BENCHMARK(BM_GomokuSearch)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// One update and paint of a game screen, as the firmware loop runs it.
void BM_SnakeScreenUpdate(benchmark::State& state)
{
    initFirmwareHeap();
    Font engineStarter(FONT_NORMAL);
    // Declared before the form and the canvas, so it is destroyed after them.
    auto display = std::make_unique<DisplayDriver>();
    SnakeForm form;
    Canvas root;
    root.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
    for (auto _ : state) {
        form.update(SnakeForm::UpdatePeriodMs);
        lcdClear(themeColor(ColourBackground));
        Canvas screen(&root);
        form.paintScreen(screen);
    }
}
BENCHMARK(BM_SnakeScreenUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
