/*
 * Drives one switch widget: user input moves the slider, valueChanged calls publish(), and
 * publish() hands value() to published_ for other threads to read. The mode decides the slider's
 * lower limit, how a position becomes a value, and whether the event filter acts. Mode 0 lasts
 * until the first setMode() with another type.
 */
#include "host/SxControl.h"

#include "ui_SxControl.h"

#include <QEvent>

#include <algorithm>

namespace {
constexpr int32_t FullScale = 4000;
}

SxControl::SxControl(const QString& labelText, QWidget* parent)
    : QWidget(parent), ui(new Ui_SxControl)
{
    ui->setupUi(this);
    ui->label->setText(labelText);
    setEnabled(false);
    connect(ui->slider, &QSlider::valueChanged, this, [this] { publish(); });
    // The slider was set up before the connection existed, so the first value is published by
    // hand.
    publish();
}

SxControl::~SxControl()
{
    delete ui;
}

QSlider* SxControl::slider() const
{
    return ui->slider;
}

void SxControl::setMode(int32_t type)
{
    if (type == mode_)
        return;
    mode_ = type;
    switch (type) {
    case TwoPosition:
        ui->slider->setMinimum(0);
        ui->slider->removeEventFilter(this);
        setEnabled(true);
        break;
    case ThreePosition:
        ui->slider->setMinimum(-1);
        ui->slider->removeEventFilter(this);
        setEnabled(true);
        break;
    case PushButton:
        ui->slider->setMinimum(0);
        ui->slider->setValue(0);
        ui->slider->installEventFilter(this);
        setEnabled(true);
        break;
    default:
        setEnabled(false);
        break;
    }
    // The same position can mean another value in the new mode, and then no valueChanged arrives.
    // Going from mode 4 to 3 at position 0 changes the value from 0 to -4000.
    publish();
}

void SxControl::stepPosition(bool up)
{
    if (!isEnabled())
        return;
    const int value = ui->slider->value();
    ui->slider->setValue(up ? std::min(value + 1, ui->slider->maximum())
                            : std::max(value - 1, ui->slider->minimum()));
}

void SxControl::release()
{
    if (mode_ == PushButton)
        ui->slider->setValue(0);
}

int32_t SxControl::value() const
{
    const int position = ui->slider->value();
    if (mode_ == ThreePosition)
        return position * FullScale;
    return position == 1 ? FullScale : -FullScale;
}

bool SxControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->slider && event->type() == QEvent::MouseButtonRelease && mode_ == PushButton)
        ui->slider->setValue(0);
    return QWidget::eventFilter(watched, event);
}

void SxControl::publish()
{
    published_.publish(value());
}
