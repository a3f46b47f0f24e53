#pragma once

// The firmware's redraw of a real screen, as the screen manager does it every
// 40 ms: clear, header bar, form and flush; for frames that change and for
// frames that repeat the last one (an idle screen).
#include "BenchLimits.h"
#include "RepeatedFrames.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "gui/ScreenManager.h"
#include "mainmenu/HeaderBarForm.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace bench {

// The display, fonts, colours and a running model with default content.
class FormFirmware
{
public:
    FormFirmware()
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
        if (blinkFirstPixel)
            display->setPixel(0, 0, 0xFF000000u | (++frame_ & 1));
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
    // The first pixel alternates: every frame parts from the last one at its
    // start, as when a mark in the header bar blinks.
    bool blinkFirstPixel = false;

private:
    uint32_t frame_ = 0;
};

// The redraws of the form `makeForm(model)` makes; for unchanged frames
// also the share of them the display kept without drawing ("repeated").
template <class MakeForm>
inline void redrawBenchmark(benchmark::State& state, bool changeLastPixel, MakeForm&& makeForm)
{
    FormFirmware firmware;
    const std::unique_ptr<Form> form = makeForm(appConfig().model);
    const auto frame = [&] { firmware.redraw(*form, changeLastPixel); };
    if (!changeLastPixel) {
        timeRepeatedFrames(state, *firmware.display, frame);
        return;
    }
    frame();
    timeAgainst(
        state, "frame_copy", frameCopySeconds(), [] {}, frame);
}

template <class FormType> inline void redrawBenchmark(benchmark::State& state, bool changeLastPixel)
{
    redrawBenchmark(state, changeLastPixel, [](Model&) { return std::make_unique<FormType>(); });
}

// Frames that repeat the last one, each after a 20 ms sleep as the firmware
// loop draws them.
template <class MakeForm>
inline void redrawAfterSleepBenchmark(benchmark::State& state, MakeForm&& makeForm)
{
    FormFirmware firmware;
    const std::unique_ptr<Form> form = makeForm(appConfig().model);
    firmware.redraw(*form, false);
    timeAfterSleep(state, [&] { firmware.redraw(*form, false); });
}

template <class FormType> inline void redrawAfterSleepBenchmark(benchmark::State& state)
{
    redrawAfterSleepBenchmark(state, [](Model&) { return std::make_unique<FormType>(); });
}

} // namespace bench
