#include "host/DisplayWidget.h"

#include "graphics/DisplayDriver.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// The front buffer wrapped without a copy; valid while its lock is held.
QImage wrapFront(const uint32_t* front)
{
    return QImage(reinterpret_cast<const uchar*>(front), DisplayDriver::Width,
                  DisplayDriver::Height, DisplayDriver::FrontStride, QImage::Format_RGB32);
}

} // namespace

DisplayWidget::DisplayWidget(DisplayDriver& display, QWidget* parent)
    : QWidget(parent), display_(display)
{
    setFixedSize(DisplayDriver::Width, DisplayDriver::Height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    display_.setFrameReceiver(this);
}

DisplayWidget::~DisplayWidget()
{
    display_.setFrameReceiver(nullptr);
}

void DisplayWidget::refresh()
{
    if (display_.frameSerial() != paintedSerial_)
        update();
}

QImage DisplayWidget::frontImage() const
{
    QImage image;
    display_.withFrontBuffer([&image](const uint32_t* front) { image = wrapFront(front).copy(); });
    return image;
}

void DisplayWidget::paintEvent(QPaintEvent*)
{
    paintedSerial_ = display_.frameSerial();
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSizeF shown = QSizeF(DisplayDriver::Width, DisplayDriver::Height) / ratio;
    const QPointF origin((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    if (shown.width() < width())
        painter.fillRect(rect(), palette().base());
    display_.withFrontBuffer([&](const uint32_t* front) {
        QImage image = wrapFront(front);
        image.setDevicePixelRatio(ratio);
        painter.drawImage(origin, image);
    });
}
