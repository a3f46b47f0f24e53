#include "graphics/ImageData.h"
#include "graphics/Rasterizer.h"
#include "graphics/RenderBuffer.h"
#include "graphics/Renderer.h"
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr float Pi = 3.14159265f;

// A 480 x 480 32-bit image on the firmware heap as the target.
class BenchTarget
{
public:
    BenchTarget()
    {
        initFirmwareHeap();
        image.allocate(480, 480, 32);
    }
    ImageData image;
};

// A filled disc of 96 points, rebuilt every iteration.
void BM_RenderPolygonDisc(benchmark::State& state)
{
    BenchTarget target;
    Renderer renderer;
    renderer.init(&target.image, 0);
    const float radius = float(state.range(0));
    for (auto _ : state) {
        renderer.reset();
        for (int i = 0; i < 96; ++i) {
            const float a = 2 * Pi * float(i) / 96;
            renderer.addPoint(240 + radius * std::cos(a), 240 + radius * std::sin(a));
        }
        renderer.renderPolygon(0x0040C0FF);
    }
}
BENCHMARK(BM_RenderPolygonDisc)->Arg(20)->Arg(100)->Arg(230);

// A value graph: a 200-point sine curve stroked, rebuilt every iteration.
void BM_RenderPolylineGraph(benchmark::State& state)
{
    BenchTarget target;
    Renderer renderer;
    renderer.init(&target.image, 0);
    const float width = float(state.range(0));
    for (auto _ : state) {
        renderer.reset();
        for (int x = 0; x < 200; ++x)
            renderer.addPoint(40 + x * 2.0f, 240 - 150 * std::sin(float(x) / 200 * 6 * Pi));
        renderer.renderPolyline(width, 0x0040F0F0);
    }
}
BENCHMARK(BM_RenderPolylineGraph)->Arg(1)->Arg(3)->Arg(12);

// The same stroke drawn again from the cells already built.
void BM_RenderPolylineRepeat(benchmark::State& state)
{
    BenchTarget target;
    Renderer renderer;
    renderer.init(&target.image, 0);
    for (int x = 0; x < 200; ++x)
        renderer.addPoint(40 + x * 2.0f, 240 - 150 * std::sin(float(x) / 200 * 6 * Pi));
    for (auto _ : state)
        renderer.renderPolyline(3, 0x0040F0F0);
}
BENCHMARK(BM_RenderPolylineRepeat);

} // namespace
