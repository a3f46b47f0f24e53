// The firmware's redraw of real screens, as the screen manager does it every
// 40 ms: clear, header bar, form and flush, of a frame that changed and of
// one that repeats the last (an idle screen), for screens drawn by the canvas
// alone and by the vector renderer.
#include "FormRedraw.h"

#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/MainMenuForm.h"
#include "mainmenu/finetun/CurveEditForm.h"
#include "mainmenu/system/InputsForm.h"

namespace {

using bench::redrawBenchmark;

void BM_RedrawHomeScreen(benchmark::State& state)
{
    redrawBenchmark<HomeScreenForm>(state, true);
}
BENCHMARK(BM_RedrawHomeScreen)->Unit(benchmark::kMicrosecond);

void BM_RedrawMainMenu(benchmark::State& state)
{
    redrawBenchmark<MainMenuForm>(state, true);
}
BENCHMARK(BM_RedrawMainMenu)->Unit(benchmark::kMicrosecond);

// The idle case: the screen redrawn every 40 ms shows the same frame again.
void BM_RedrawHomeScreenUnchanged(benchmark::State& state)
{
    redrawBenchmark<HomeScreenForm>(state, false);
}
BENCHMARK(BM_RedrawHomeScreenUnchanged)->Unit(benchmark::kMicrosecond);

// The same after a 20 ms sleep, as the firmware loop redraws it.
void BM_RedrawHomeScreenUnchangedAfterSleep(benchmark::State& state)
{
    bench::redrawAfterSleepBenchmark<HomeScreenForm>(state);
}
BENCHMARK(BM_RedrawHomeScreenUnchangedAfterSleep)
    ->Iterations(bench::AfterSleepIterations)
    ->Unit(benchmark::kMicrosecond);

// The home screen whose frames part from the last one at their start (a
// blinking mark) and repeat it after that.
void BM_RedrawHomeScreenBlinking(benchmark::State& state)
{
    bench::FormFirmware firmware;
    firmware.blinkFirstPixel = true;
    HomeScreenForm form;
    firmware.redraw(form, false);
    bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(), [] {},
        [&] { firmware.redraw(form, false); });
}
BENCHMARK(BM_RedrawHomeScreenBlinking)->Unit(benchmark::kMicrosecond);

// The main menu: icons, texts and the selection, again the same frame.
void BM_RedrawMainMenuUnchanged(benchmark::State& state)
{
    redrawBenchmark<MainMenuForm>(state, false);
}
BENCHMARK(BM_RedrawMainMenuUnchanged)->Unit(benchmark::kMicrosecond);

// View Inputs: sticks and bars drawn by the canvas.
void BM_RedrawViewInputsUnchanged(benchmark::State& state)
{
    redrawBenchmark<InputsForm>(state, false);
}
BENCHMARK(BM_RedrawViewInputsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RedrawViewInputsUnchangedAfterSleep(benchmark::State& state)
{
    bench::redrawAfterSleepBenchmark<InputsForm>(state);
}
BENCHMARK(BM_RedrawViewInputsUnchangedAfterSleep)
    ->Iterations(bench::AfterSleepIterations)
    ->Unit(benchmark::kMicrosecond);

// A curve editor: its curve is drawn by the vector renderer.
void BM_RedrawCurveEditorUnchanged(benchmark::State& state)
{
    redrawBenchmark(state, false,
                    [](Model& model) { return std::make_unique<CurveEditForm>(model, 0); });
}
BENCHMARK(BM_RedrawCurveEditorUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RedrawCurveEditorUnchangedAfterSleep(benchmark::State& state)
{
    bench::redrawAfterSleepBenchmark(
        state, [](Model& model) { return std::make_unique<CurveEditForm>(model, 0); });
}
BENCHMARK(BM_RedrawCurveEditorUnchangedAfterSleep)
    ->Iterations(bench::AfterSleepIterations)
    ->Unit(benchmark::kMicrosecond);

} // namespace
