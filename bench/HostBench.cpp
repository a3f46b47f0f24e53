// The display path from the firmware's flush to the screen: the present step,
// the window's paint of a changed frame (whole, and only the changed rows as
// the window repaints them), and the time a changed frame takes to reach the
// screen. Offscreen unless QT_QPA_PLATFORM says otherwise: with "xcb" under
// an X server (Xvfb) the paints include the transfer to the server.
#include "BenchLimits.h"

#include "graphics/DisplayDriver.h"
#include "host/DisplayWidget.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int DeliverySamples = 51;

void fillPattern(DisplayDriver& display)
{
    for (int y = 0; y < DisplayDriver::Height; ++y) {
        for (int x = 0; x < DisplayDriver::Width; ++x)
            display.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 13));
    }
}

// A frame that differs from the one before in its last pixel only: the
// present compares the whole frame before it finds the change.
void changeLastPixel(DisplayDriver& display, uint32_t* colour)
{
    display.setPixel(DisplayDriver::Width - 1, DisplayDriver::Height - 1, 0xFF000000u | ++*colour);
}

// Stamps the moment the window finished an update request: its paint and
// the flush to the screen are done.
class StampingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool isUpdate = event->type() == QEvent::UpdateRequest && receiver == watched;
        const bool result = QApplication::notify(receiver, event);
        if (isUpdate)
            updated = bench::Clock::now();
        return result;
    }

    QObject* watched = nullptr;
    bench::Clock::time_point updated;
};

StampingApplication* application()
{
    return static_cast<StampingApplication*>(QCoreApplication::instance());
}

// Runs the window's event loop until `done`.
template <class Done> void serveUntil(Done&& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The fastest crossing there is: a queued call from another thread served
// by the window's loop (median wall time).
double queuedCallSeconds(QObject* receiver)
{
    std::vector<double> samples;
    for (int i = 0; i < DeliverySamples; ++i) {
        bench::Clock::time_point sent;
        bench::Clock::time_point served;
        bool done = false;
        std::thread sender([&] {
            sent = bench::Clock::now();
            QMetaObject::invokeMethod(
                receiver,
                [&] {
                    served = bench::Clock::now();
                    done = true;
                },
                Qt::QueuedConnection);
        });
        sender.join();
        serveUntil([&] { return done; });
        samples.push_back(std::chrono::duration<double>(served - sent).count());
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

void BM_PresentUnchangedFrame(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    display->present();
    bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(), [] {}, [&] { display->present(); });
}
BENCHMARK(BM_PresentUnchangedFrame);

void BM_PresentLastPixelChanged(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    uint32_t colour = 0;
    bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(), [&] { changeLastPixel(*display, &colour); },
        [&] { display->present(); });
}
BENCHMARK(BM_PresentLastPixelChanged);

// The window's paint of a changed frame, through the shown display widget
// (paint and flush to the window system).
void BM_PaintChangedFrame(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    DisplayWidget widget(*display);
    widget.show();
    uint32_t colour = 0;
    bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(),
        [&] {
            // Serves the refresh calls of the frames before.
            QCoreApplication::processEvents();
            changeLastPixel(*display, &colour);
            display->present();
        },
        [&] { widget.repaint(); });
}
BENCHMARK(BM_PaintChangedFrame);

// The window's refresh after a frame that changed one pixel: the changed
// row's rectangle painted and flushed to the window system.
void BM_PaintChangedRow(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    DisplayWidget widget(*display);
    widget.show();
    QCoreApplication::processEvents();
    uint32_t colour = 0;
    bench::timeAgainst(
        state, "frame_copy", bench::frameCopySeconds(),
        [&] {
            QCoreApplication::processEvents();
            changeLastPixel(*display, &colour);
            display->present();
        },
        [&] {
            widget.refresh();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        });
}
BENCHMARK(BM_PaintChangedRow);

// From the firmware thread's present of a changed frame to the end of the
// window's update that shows it, with no timer in between. The limit is a
// bare queued call from the same thread.
void BM_FrameToScreen(benchmark::State& state)
{
    auto display = std::make_unique<DisplayDriver>();
    fillPattern(*display);
    DisplayWidget widget(*display);
    widget.show();
    QCoreApplication::processEvents();
    StampingApplication* app = application();
    app->watched = &widget;
    const double limit = queuedCallSeconds(&widget);
    uint32_t colour = 0;
    double total = 0;
    for (auto _ : state) {
        bench::Clock::time_point presented;
        const bench::Clock::time_point before = app->updated;
        std::thread firmware([&] {
            changeLastPixel(*display, &colour);
            presented = bench::Clock::now();
            display->present();
        });
        firmware.join();
        serveUntil([&] { return app->updated != before; });
        const double latency = std::chrono::duration<double>(app->updated - presented).count();
        state.SetIterationTime(latency);
        total += latency;
    }
    app->watched = nullptr;
    bench::reportAgainst(state, "queued_call", limit, total);
}
BENCHMARK(BM_FrameToScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    StampingApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
