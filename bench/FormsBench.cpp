// The firmware's redraw of real screens, as the screen manager does it every
// 40 ms: clear, header bar, form and flush, of a frame that changed and of
// one that repeats the last (an idle screen), for screens drawn by the canvas
// alone and by the vector renderer.
#include "BenchLimits.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "gui/ScreenManager.h"
#include "mainmenu/HeaderBarForm.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/MainMenuForm.h"
#include "mainmenu/finetun/CurveEditForm.h"
#include "mainmenu/system/InputsForm.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// The display, fonts, colours and a running model with default content.
class Firmware
{
public:
    Firmware()
    {
        initFirmwareHeap();
        Font warmUp(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        Model& model = appConfig().model;
        model.clear(true);
        model.ensureDefaultContent();
        model.runtime.runState = Model::RunRunning;
        applyColourScheme(appConfig().colorScheme);
        manager = std::make_unique<ScreenManager>();
    }

    // One redraw of the header bar and the form. With `changeLastPixel` the
    // last pixel changes before the flush, so every frame is a new one;
    // without, the frame repeats as on an idle screen.
    void redraw(Form& form, bool changeLastPixel)
    {
        lcdClear(themeColor(ColourBackground));
        Canvas root;
        drawColor = themeColor(ColourForeground);
        root.setRect(0, 0, header.formWidth, header.contentHeight);
        {
            Canvas bar(&root);
            header.paintForm(bar);
        }
        root.setRect(0, header.contentHeight, DisplayDriver::Width,
                     DisplayDriver::Height - header.contentHeight);
        {
            Canvas screen(&root);
            form.paintScreen(screen);
        }
        if (changeLastPixel)
            display->setPixel(DisplayDriver::Width - 1, DisplayDriver::Height - 1,
                              0xFF000000u | ++frame_);
        lcdFlush();
    }

    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<ScreenManager> manager;
    HeaderBarForm header;

private:
    uint32_t frame_ = 0;
};

// The redraws of the form `makeForm(model)` makes; for unchanged frames
// also the share of them the display kept without drawing ("repeated").
template <class MakeForm>
void redrawBenchmark(benchmark::State& state, bool changeLastPixel, MakeForm&& makeForm)
{
    Firmware firmware;
    const std::unique_ptr<Form> form = makeForm(appConfig().model);
    firmware.redraw(*form, changeLastPixel);
    const uint32_t repeated = firmware.display->repeatedFrames();
    bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(), [] {},
        [&] { firmware.redraw(*form, changeLastPixel); });
    if (!changeLastPixel)
        state.counters["repeated"] = double(firmware.display->repeatedFrames() - repeated) /
                                     double(std::max<int64_t>(state.iterations(), 1));
}

template <class FormType> void redrawBenchmark(benchmark::State& state, bool changeLastPixel)
{
    redrawBenchmark(state, changeLastPixel, [](Model&) { return std::make_unique<FormType>(); });
}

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

// View Inputs: sticks and bars drawn by the canvas.
void BM_RedrawViewInputsUnchanged(benchmark::State& state)
{
    redrawBenchmark<InputsForm>(state, false);
}
BENCHMARK(BM_RedrawViewInputsUnchanged)->Unit(benchmark::kMicrosecond);

// A curve editor: its curve is drawn by the vector renderer.
void BM_RedrawCurveEditorUnchanged(benchmark::State& state)
{
    redrawBenchmark(state, false,
                    [](Model& model) { return std::make_unique<CurveEditForm>(model, 0); });
}
BENCHMARK(BM_RedrawCurveEditorUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
