#pragma once

#include "gui/Form.h"

class String;

// The waiting picture shown before a long, blocking piece of work: the
// hourglass and an optional line of text. Its paint asks for the form to
// close, so the push returns right after one paint and the work that follows
// runs while the display still shows the hourglass.
//
// Build with `new`, push with the wait-for-release flag and ignore the
// result. The texts are borrowed and must outlive the form.
class BusyForm : public Form
{
public:
    static constexpr int32_t IconY = 80;
    static constexpr int32_t TextY = 40;

    // A non-null title becomes the form's title; no soft keys.
    BusyForm(const String* title, const String* text);

    // The hourglass centred 80 px below the top, the text centred at y 40,
    // then closeForm(). No background of its own.
    void paintForm(Canvas& canvas) override;

private:
    const String* text_;
};
