/*
 * Lets the user try out the four stick modes and keep one. The choice lives in mode_, 0-based and
 * started from the settings; a mode key changes only that field and the key faces, and painting
 * derives the label sides from it. The settings are written on one path alone, OK or Enter, so
 * leaving with Esc needs no undo.
 */
#include "mainmenu/system/StickModeForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/IconPaint.h"
#include "mainmenu/system/SystemPictures.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int AreaWidth = 306;
constexpr int PictureY = 65;
constexpr int UpperLabelY = 60;
constexpr int LowerLabelY = 169;
constexpr int Radius = 5;

} // namespace

StickModeForm::StickModeForm() : mode_(appConfig().transmitterMode)
{
    setTitle(&appLocale().text(TextId::StickMode));
    // Keys read 1 to 4 while modes count from 0, so mode_ 0 belongs to the key showing 1.
    for (int i = 0; i < ModeCount; ++i) {
        keyTexts_[i].appendFixed(i + 1, 0);
    }
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    showModeKeys();
}

void StickModeForm::showModeKeys()
{
    for (int i = 0; i < ModeCount; ++i) {
        softKeys[i].setText(i == mode_ ? SoftKey::TextOn : SoftKey::TextKey, &keyTexts_[i]);
    }
}

bool StickModeForm::handleEvent(int event, int repeat)
{
    // The base form goes first; a key it consumes does not reach the mode keys below.
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    switch (event) {
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4:
        mode_ = event == KEY_1 ? 0 : event == KEY_2 ? 1 : event == KEY_3 ? 2 : 3;
        showModeKeys();
        return true;
    case KEY_5:
    case KEY_ENTER:
        appConfig().setTransmitterMode(mode_);
        closeForm();
        return true;
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

void StickModeForm::paintForm(Canvas& canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(origin.x, origin.y, canvas.width(), canvas.height(), Radius);

    drawColor = themeColor(ColourForeground);
    const int32_t font = fontForRole(0);
    const char* note = appLocale().text(TextId::WillBeAppliedOnly).c_str();
    canvas.drawText(origin.x + (canvas.width() - textWidth(font, note)) / 2, origin.y + 5, note,
                    font);

    Canvas area(&canvas);
    // A 306-wide strip centred in the form, as wide as the gimbal picture, so that picture and
    // labels share one x origin.
    area.setRect((canvas.width() - AreaWidth) / 2, 0, AreaWidth, canvas.height());
    drawIcon(area, systemPicture(SystemPicture::StickGimbals), 0, PictureY);

    // Throttle and elevator swap sides with modes 1 and 3, rudder and
    // ailerons with modes 2 and 3 (0-based).
    const bool throttleLeft = mode_ == 1 || mode_ == 3;
    // With mode_ 1 (the key showing 2) throttle and rudder are on the left, elevator and ailerons
    // on the right.
    const bool rudderRight = mode_ >= 2;
    const int32_t labelFont = fontForRole(1);
    struct Placed
    {
        TextId text;
        int32_t y;
        bool atLeft;
        int32_t leftX;
        int32_t rightEdge;
    } labels[] = {
        {TextId::Throttle, UpperLabelY, throttleLeft, 50, 270},
        {TextId::Elevator, UpperLabelY, !throttleLeft, 50, 270},
        {TextId::Rudder, LowerLabelY, !rudderRight, 30, 284},
        {TextId::Ailerons, LowerLabelY, rudderRight, 30, 284},
    };
    const Canvas::Point areaOrigin = area.getAbsolutePosition();
    for (const Placed& label : labels) {
        const char* content = appLocale().text(label.text).c_str();
        // Left labels start at leftX, right ones end at rightEdge: a 60-pixel throttle text on the
        // right starts at 270 - 60 = 210, so longer translations grow towards the middle.
        const int32_t x =
            label.atLeft ? label.leftX : label.rightEdge - textWidth(labelFont, content);
        area.drawText(areaOrigin.x + x, areaOrigin.y + label.y, content, labelFont);
    }
}
