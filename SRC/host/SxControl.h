#pragma once

#include "platform/HostBridge.h"

#include <QWidget>

#include <cstdint>

class Ui_SxControl;
class QSlider;

// One emulated switch (Sa..Sj): a small slider whose range and behaviour
// follow the switch's hardware type. Mode 3 is a two-position switch (0..1),
// mode 4 a three-position switch (-1..1), mode 5 a push button that springs
// back to 0 on release; any other mode disables the widget.
//
// The position is mirrored into a published position (HostBridge.h), so the
// firmware thread can read it (published()) without touching the widget.
class SxControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TwoPosition = 3;
    static constexpr int ThreePosition = 4;
    static constexpr int PushButton = 5;

    // Shows `labelText`; mode 0, disabled.
    SxControl(const QString& labelText, QWidget* parent);
    ~SxControl() override;

    // Applies a hardware type (nothing when unchanged).
    void setMode(int32_t type);
    int32_t mode() const { return mode_; }
    // One step up or down within the range; nothing while disabled.
    void stepPosition(bool up);
    // Key release: a push button springs back to 0.
    void release();
    // -4000, 0 or 4000 in mode 4; otherwise 4000 for position 1, else -4000.
    int32_t value() const;
    // value() as last published by the GUI thread; any thread.
    int32_t published() const { return published_.read(); }

    QSlider* slider() const;

protected:
    // A mouse release on the slider springs a push button back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void publish();

    int32_t mode_ = 0;
    Ui_SxControl* ui;
    PublishedPosition published_{-4000};
};
