#pragma once

#include <QImage>
#include <QWidget>

class DisplayDriver;

// The emulated 480 x 480 display on the desktop: paints the display's front
// buffer in place, one emulated pixel per physical pixel at any device pixel
// ratio (centred when that makes it smaller than the widget). The display
// calls refresh() after each changed frame; only the changed rows are
// repainted, and nothing while the frames stay the same. A frame is on
// screen for the firmware once the widget painted it. Fixed size.
class DisplayWidget : public QWidget
{
    Q_OBJECT

public:
    // Becomes the display's frame receiver until it goes.
    DisplayWidget(DisplayDriver& display, QWidget* parent = nullptr);
    ~DisplayWidget() override;

    // The front buffer as an RGB32 image (a copy taken under its lock).
    QImage frontImage() const;

public slots:
    // Schedules a repaint of the rows that frames finished since the last
    // call changed.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the display's rows [first, end) are shown, in widget
    // coordinates, at the device pixel ratio.
    QRectF shownRows(int first, int end, qreal ratio) const;

    DisplayDriver& display_;
};
