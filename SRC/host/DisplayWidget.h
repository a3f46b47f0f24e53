#pragma once

#include <QImage>
#include <QWidget>

class DisplayDriver;

// The emulated 480 x 480 display on the desktop: paints the display's front
// buffer, which the firmware fills after each finished frame. Fixed size.
class DisplayWidget : public QWidget
{
    Q_OBJECT

public:
    DisplayWidget(const DisplayDriver& display, QWidget* parent = nullptr);

    // Schedules a repaint when the firmware finished a new frame since the
    // last paint.
    void refresh();

    // The front buffer as an RGB888 image (a copy taken under its lock).
    QImage frontImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Copies the front buffer into a 480 x 480 RGB888 image under its lock.
    void copyFront(QImage* image) const;

    const DisplayDriver& display_;
    QImage frame_;
    uint32_t paintedSerial_ = 0;
};
