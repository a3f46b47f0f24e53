#pragma once

#include <QImage>
#include <QWidget>

class DisplayDriver;

// The emulated 480 x 480 display on the desktop: paints the display's front
// buffer in place, one emulated pixel per physical pixel at any device pixel
// ratio (centred when that makes it smaller than the widget). The display
// calls refresh() after each changed frame; nothing is repainted while the
// frames stay the same. Fixed size.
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
    // Schedules a repaint when the firmware finished a new frame since the
    // last paint.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DisplayDriver& display_;
    uint32_t paintedSerial_ = 0;
};
