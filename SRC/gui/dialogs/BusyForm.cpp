/*
 * Draws the hourglass and the optional text once and asks to be closed within that same paint, so
 * the form needs no key or update handling.
 */
#include "gui/dialogs/BusyForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/FormHost.h"
#include "platform/String.h"

BusyForm::BusyForm(const String* title, const String* text) : text_(text)
{
    if (title)
        setTitle(title);
}

void BusyForm::paintForm(Canvas& canvas)
{
    const int32_t width = canvas.clipWidth();
    const ImageData& hourglass = builtinIcon(BuiltinIcon::Wait);
    // The image is given form-relative coordinates, whereas the text below has the canvas's
    // absolute position added.
    canvas.drawImage(hourglass.pixels(), (width - hourglass.width()) / 2, IconY, hourglass.width(),
                     hourglass.height(), 0, hourglass.bitsPerPixel());
    if (text_) {
        const int32_t font = fontForRole(1);
        const Canvas::Point at = canvas.getAbsolutePosition();
        canvas.drawText(at.x + (width - textWidth(font, text_->c_str())) / 2, at.y + TextY,
                        text_->c_str(), font);
    }
    // Comes last, after everything has been drawn.
    closeForm();
}
