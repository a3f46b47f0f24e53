/*
 * Shows a rounded panel with a title and five soft keys, and holds one heap buffer from
 * construction to destruction. Events go to the base form first; what it leaves is either
 * swallowed, for the first four keys, or passed to closeOnOkOrEsc.
 */
#include "mainmenu/apps/MicrophoneForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "platform/FirmwareHeap.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 46;
constexpr int32_t PanelRadius = 5;

} // namespace

MicrophoneForm::MicrophoneForm()
    : samples_(static_cast<int16_t*>(heapMalloc(BufferBytes, firmwarePool())))
{
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Rec));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Folder));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::Microphone));
}

MicrophoneForm::~MicrophoneForm()
{
    // Has to name the same pool the constructor allocated from.
    heapFree(samples_, firmwarePool());
}

bool MicrophoneForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4: // the folder of recordings: none while nothing was recorded
        // Reported as handled, so these keys never reach the closing test below.
        return true;
    default:
        return closeOnOkOrEsc(event);
    }
}

bool MicrophoneForm::update(int /*elapsedMs*/)
{
    return true;
}

int32_t MicrophoneForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void MicrophoneForm::paintForm(Canvas& canvas)
{
    // The panel's corner is given in absolute coordinates, while its size comes from the canvas.
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(origin.x, origin.y, canvas.width(), canvas.height(), PanelRadius);
}
