/*
 * Times drawing a busy scene separately from presenting a frame. The shapes take their colour from
 * the shared drawColor, so it has to be set before each call that needs another one.
 */
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/LcdBridge.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One busy full-screen frame: a clear, a grid of filled and outlined shapes
// and a fan of smooth lines.
void drawBusyScene(const Canvas& root)
{
    lcdClear(0x00F0F0F0);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            const int x = column * 80;
            const int y = row * 80;
            // Row and column go up to 5, so each part stays within its byte: row 5, column 2 gives
            // 200 and 80, or 0xFF00C850.
            drawColor = 0xFF000000 | uint32_t(row * 40) << 8 | uint32_t(column * 40);
            root.fillRoundRect(x + 2, y + 2, 76, 76, 10);
            drawColor = 0xC0FFFFFF;
            root.fillCircle(x + 40, y + 40, 28);
            drawColor = 0xFF202020;
            root.drawCircle(x + 40, y + 40, 32);
            root.drawRect(x, y, 80, 80);
        }
    }
    drawColor = 0xFF2040A0;
    for (int i = 1; i < 48; ++i)
        root.drawSmoothLine(0, 0, 479, i * 10, 2);
}

void BM_CanvasBusyScene(benchmark::State& state)
{
    // Not used by name below, but kept alive for the whole run while the scene is drawn.
    auto display = std::make_unique<DisplayDriver>();
    const Canvas root;
    for (auto _ : state) {
        drawBusyScene(root);
        benchmark::DoNotOptimize(lcdFrameBuffer());
    }
}
BENCHMARK(BM_CanvasBusyScene)->Unit(benchmark::kMillisecond);

void BM_DisplayPresent(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    for (auto _ : state)
        display->present();
    // Lets the library report bytes per second beside the time.
    state.SetBytesProcessed(int64_t(state.iterations()) * DisplayDriver::BufferSize);
}
BENCHMARK(BM_DisplayPresent);

} // namespace
