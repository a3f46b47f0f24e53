#pragma once

#include "gui/Form.h"

#include <cstdint>

class Model;

// A rectangle on the transmitter picture, in picture pixels (origin at the
// picture's top-left corner).
struct ControlMarkRect
{
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};

// The marks of the physical controls with a place on the transmitter
// picture, for the running hardware variant (hwIsKwModel): entry n - 1
// belongs to the control whose id is n (1..20). Writes 20 to *count.
const ControlMarkRect* controlMarkRects(int* count);
// The same table for either variant (true: the KW variant).
const ControlMarkRect* controlMarkRectsFor(bool kwVariant);
inline constexpr int ControlMarkCount = 20;

// The picture of the transmitter's front shown while the running model's
// pre-flight check is pending: the physical controls out of their required
// position blink as rectangles on it, and those without a place on the
// picture (ids above 20) are listed by name in a band at the bottom, even
// ids on the left, odd ids on the right.
//
// The home screen pushes it (wait-for-release) while the model's
// pre-flight-pending flag is set; it closes itself at its next update once
// the flag is clear, or on F5 ("Ok") and Esc. While it exists popupOpen is
// set, so the power key and the screen manager's warnings wait; the
// destructor gives popupOpen back the value it found.
//
// Firmware thread only.
class ControlsPictureForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 500;
    static constexpr int PictureWidth = 448;
    static constexpr int PictureHeight = 368;

    ControlsPictureForm();
    ~ControlsPictureForm() override;

    // KEY_5 and KEY_ESC close the form; every other event is not used.
    bool handleEvent(int event, int repeat) override;
    // Flips the blink phase; closes the form when the pre-flight check is no
    // longer pending. Always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The white rounded background, the picture centred, the marks (in the
    // visible phase) and the band of names.
    void paintForm(Canvas& canvas) override;

    // True in the blink phase in which the marks are not drawn (the first).
    bool marksHidden() const { return marksHidden_ != 0; }

private:
    uint8_t marksHidden_ = 1;
    Model* model_;
    bool popupWasOpen_;
};
