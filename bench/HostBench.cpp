// The display refresh of one 20 ms tick: the firmware's copy of the finished
// frame into the front buffer, and the window's paint of the front buffer.
#include "graphics/DisplayDriver.h"
#include "host/DisplayWidget.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void fillPattern(DisplayDriver& display)
{
    for (int y = 0; y < DisplayDriver::Height; ++y) {
        for (int x = 0; x < DisplayDriver::Width; ++x)
            display.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 13));
    }
}

void BM_PresentFrame(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    for (auto _ : state)
        display->present();
}
BENCHMARK(BM_PresentFrame);

void BM_PaintFrontBuffer(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    display->present();
    DisplayWidget widget(*display);
    QPixmap target(widget.size());
    for (auto _ : state) {
        widget.render(&target);
        benchmark::DoNotOptimize(target.cacheKey());
    }
}
BENCHMARK(BM_PaintFrontBuffer);

void BM_RefreshTick(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    DisplayWidget widget(*display);
    QPixmap target(widget.size());
    uint32_t colour = 0;
    for (auto _ : state) {
        // A changed frame each tick: the worst case.
        display->setPixel(0, 0, 0xFF000000u | ++colour);
        display->present();
        widget.render(&target);
    }
}
BENCHMARK(BM_RefreshTick);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
