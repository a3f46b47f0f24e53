#include "HostTestSupport.h"

#include "graphics/DisplayDriver.h"
#include "host/DisplayWidget.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Counts the paint events of the widget it watches and joins their areas.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted |= static_cast<QPaintEvent*>(event)->rect();
        }
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
    QRect painted;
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
        counter.painted = QRect();
    }

    void TearDown() override
    {
        widget.reset();
        display.reset();
        HostTest::TearDown();
    }

    // A frame presented from another thread, as the firmware does.
    void presentFromAnotherThread(uint32_t colour, uint16_t row = 479)
    {
        std::thread firmware([&] {
            display->setPixel(479, row, colour);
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

// Only the rows a frame changed are repainted; frames that come before the
// window paints are painted together.
TEST_F(DisplayWidgetTest, RepaintsOnlyTheChangedRows)
{
    struct Case
    {
        std::vector<uint16_t> rows;
        QRect painted;
    };
    const Case cases[] = {
        {{479}, QRect(0, 479, DisplayDriver::Width, 1)},
        {{0}, QRect(0, 0, DisplayDriver::Width, 1)},
        {{300, 10}, QRect(0, 10, DisplayDriver::Width, 291)},
    };
    uint32_t colour = 0xFF000010;
    for (const Case& c : cases) {
        counter.paints = 0;
        counter.painted = QRect();
        for (const uint16_t row : c.rows)
            presentFromAnotherThread(++colour, row);
        ASSERT_TRUE(waitFor([this] { return counter.paints > 0; }, 2000));
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        EXPECT_EQ(counter.painted, c.painted) << c.rows.front();
    }
    EXPECT_EQ(widget->grab().toImage().pixel(479, 300), qRgb(0x13, 0, 0));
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
