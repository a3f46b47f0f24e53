#include "host/DisplayWidget.h"

#include "graphics/DisplayDriver.h"

#include <QPainter>

#include <cstring>

DisplayWidget::DisplayWidget(const DisplayDriver& display, QWidget* parent)
    : QWidget(parent), display_(display),
      frame_(DisplayDriver::Width, DisplayDriver::Height, QImage::Format_RGB888)
{
    setFixedSize(DisplayDriver::Width, DisplayDriver::Height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DisplayWidget::copyFront(QImage* image) const
{
    display_.withFrontBuffer([image](const uint8_t* front) {
        for (int y = 0; y < DisplayDriver::Height; ++y)
            std::memcpy(image->scanLine(y), front + y * DisplayDriver::Stride,
                        DisplayDriver::Stride);
    });
}

void DisplayWidget::refresh()
{
    if (display_.frameSerial() != paintedSerial_)
        update();
}

QImage DisplayWidget::frontImage() const
{
    QImage image(DisplayDriver::Width, DisplayDriver::Height, QImage::Format_RGB888);
    copyFront(&image);
    return image;
}

void DisplayWidget::paintEvent(QPaintEvent*)
{
    paintedSerial_ = display_.frameSerial();
    copyFront(&frame_);
    QPainter painter(this);
    painter.drawImage(0, 0, frame_);
}
