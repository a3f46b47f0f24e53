/*
 * Shows the display driver's front buffer in a fixed-size widget. refresh() collects the changed
 * rows and only schedules an update; paintEvent() later turns the exposed area back into buffer
 * rows and draws just those. Both go through shownRows(), so the area invalidated and the area
 * painted follow the same mapping.
 */
#include "host/DisplayWidget.h"

#include "graphics/DisplayDriver.h"

#include <QPaintDevice>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
    // Qt then does not erase the background, so paintEvent() has to fill the margin around a
    // smaller picture itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    display_.setFrameReceiver(this);
    display_.awaitPainting();
}

DisplayWidget::~DisplayWidget()
{
    // The display must outlive this widget, and must not call refresh() on it once it is gone.
    display_.setFrameReceiver(nullptr);
}

void DisplayWidget::refresh()
{
    const PresentedFrame::Rows rows = display_.takeChangedRows();
    if (!rows.isEmpty())
        update(shownRows(rows.first, rows.end, devicePixelRatioF()).toAlignedRect());
}

QRectF DisplayWidget::shownRows(int first, int end, qreal ratio) const
{
    // At a ratio of 1.5 the 480 rows take 320 units and start at 80, so rows 30 to 60 lie at 100
    // to 120.
    const QSizeF shown = QSizeF(DisplayDriver::Width, DisplayDriver::Height) / ratio;
    const QPointF origin((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    return QRectF(origin.x(), origin.y() + first / ratio, shown.width(), (end - first) / ratio);
}

QImage DisplayWidget::frontImage() const
{
    QImage image;
    // The wrapper does not own the pixels, so a deep copy is needed before the lock ends.
    display_.withFrontBuffer([&image](const uint32_t* front) { image = wrapFront(front).copy(); });
    return image;
}

void DisplayWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QRectF whole = shownRows(0, DisplayDriver::Height, ratio);
    if (whole.width() < width())
        painter.fillRect(event->rect(), palette().base());
    // Only the rows inside the area to paint are drawn.
    const QRectF asked = QRectF(event->rect()).intersected(whole);
    if (asked.isEmpty())
        return;
    // Rounding outwards keeps rows that are only partly exposed: at a ratio of 1.5, an area
    // starting at 101 gives (101 - 80) * 1.5 = 31.5, so drawing starts at row 31.
    const int first = std::max(0, int(std::floor((asked.top() - whole.top()) * ratio)));
    const int end =
        std::min(DisplayDriver::Height, int(std::ceil((asked.bottom() - whole.top()) * ratio)));
    if (first >= end)
        return;
    display_.paintFrontBuffer([&](const uint32_t* front) {
        const QImage image = wrapFront(front);
        painter.drawImage(shownRows(first, end, ratio), image,
                          QRectF(0, first, DisplayDriver::Width, end - first));
    });
}
