#include "HostTestSupport.h"

#include "graphics/DisplayDriver.h"
#include "host/DisplayWidget.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

class DisplayWidgetTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        display = std::make_unique<DisplayDriver>();
        widget = std::make_unique<DisplayWidget>(*display);
        widget->installEventFilter(&counter);
        widget->show();
        ASSERT_TRUE(waitFor([this] { return counter.paints > 0; }, 2000));
        QApplication::processEvents();
        counter.paints = 0;
    }

    void TearDown() override
    {
        widget.reset();
        display.reset();
        HostTest::TearDown();
    }

    // A frame presented from another thread, as the firmware does.
    void presentFromAnotherThread(uint32_t colour)
    {
        std::thread firmware([&] {
            display->setPixel(479, 479, colour);
            display->present();
        });
        firmware.join();
    }

    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<DisplayWidget> widget;
    PaintCounter counter;
};

// No timer is involved: the present itself brings the frame to the screen,
// and an unchanged frame repaints nothing.
TEST_F(DisplayWidgetTest, ChangedFramesAndOnlyThoseArePainted)
{
    presentFromAnotherThread(0xFF0000FF);
    ASSERT_TRUE(waitFor([this] { return counter.paints > 0; }, 2000));
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(widget->frontImage().pixel(479, 479), qRgb(0xFF, 0, 0));
    EXPECT_EQ(widget->grab().toImage().pixel(479, 479), qRgb(0xFF, 0, 0));

    counter.paints = 0;
    for (int i = 0; i < 5; ++i)
        presentFromAnotherThread(0xFF0000FF);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}

TEST_F(DisplayWidgetTest, PaintsTheFrontBufferPixelForPixel)
{
    for (int y = 0; y < DisplayDriver::Height; ++y)
        for (int x = 0; x < DisplayDriver::Width; ++x)
            display->setPixel(x, y, 0xFF000000u | uint32_t(x * 7 + y * 13) * 0x010305u);
    display->present();
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(painted.size(), QSize(DisplayDriver::Width, DisplayDriver::Height));
    int differing = 0;
    for (int y = 0; y < DisplayDriver::Height; ++y) {
        const uint8_t* rgb = display->backBuffer() + y * DisplayDriver::Stride;
        for (int x = 0; x < DisplayDriver::Width; ++x, rgb += 3)
            differing += painted.pixel(x, y) != qRgb(rgb[0], rgb[1], rgb[2]);
    }
    EXPECT_EQ(differing, 0);
}

// Once the widget is gone, frames queue no calls to it (AddressSanitizer
// reports a call to the freed widget).
TEST_F(DisplayWidgetTest, AGoneWidgetReceivesNoFrames)
{
    widget.reset();
    presentFromAnotherThread(0xFF00FF00);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}

} // namespace
