/*
 * Paints the transmitter picture with blinking marks over the controls set in the model's
 * pre-flight mask and waits for one of two keys. The periodic update flips the blink phase that
 * painting reads; the key handler either ends the telemetry log and powers off, or clears the mask
 * and closes. The popup flag is held from construction to destruction.
 */
#include "mainmenu/model/ControlsChangedForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "mainmenu/ControlsPictureForm.h"
#include "mainmenu/TransmitterPicture.h"
#include "model/files/SaveAll.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/EmulatedHardware.h"
#include "platform/Locale.h"

namespace {

constexpr uint32_t MarkAlpha = 0xDD000000;
constexpr uint32_t BlendFlag = 0x2000;

} // namespace

ControlsChangedForm::ControlsChangedForm() : model_(&appConfig().model), popupWasOpen_(popupOpen)
{
    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::Off));
    softKeys[2].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    popupOpen = true;
}

ControlsChangedForm::~ControlsChangedForm()
{
    popupOpen = popupWasOpen_;
}

bool ControlsChangedForm::handleEvent(int event, int)
{
    // The inner block ends the edit before powerOff() runs, so the model is not held during it.
    if (event == KEY_1) {
        {
            const ModelEdit edit(*model_); // run-time state only
            model_->stopTelemetryLog();
        }
        powerOff();
        return false;
    }
    if (event != KEY_3) {
        return false;
    }
    {
        const ModelEdit edit(*model_); // run-time state only
        model_->preflightMask = 0;
    }
    closeForm();
    return true;
}

bool ControlsChangedForm::update(int)
{
    blinkOn_ = !blinkOn_;
    // The toast is asked for 2 s and renewed every 500 ms, so it does not run out while the form
    // is up.
    showToast(&appLocale().text(TextId::WarningControlsLayout), ToastSeconds);
    return true;
}

int32_t ControlsChangedForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void ControlsChangedForm::paintForm(Canvas& canvas)
{
    const Canvas::Point corner = paintTransmitterScreen(canvas);
    const int32_t x0 = corner.x;
    const int32_t y0 = corner.y;
    drawColor = (themeColor(ColourAlert) & 0x00FFFFFF) | MarkAlpha;
    if (!blinkOn_) {
        return;
    }
    int markCount = 0;
    const ControlMarkRect* marks = controlMarkRects(&markCount);
    for (const PhysicalControl& control : appConfig().controls.controls) {
        const int id = control.id;
        // Bit n of the mask stands for control id n, while the marks start at id 1: id 3 tests 0x8
        // and uses marks[2]. Ids from 32 up are skipped because shifting a 32-bit value that far
        // is undefined.
        if (id < 1 || id > markCount || id >= 32 || (model_->preflightMask & (1u << id)) == 0) {
            continue;
        }
        const ControlMarkRect& r = marks[id - 1];
        canvas.drawImage(nullptr, x0 + r.x, y0 + r.y, r.width, r.height, BlendFlag, 1);
    }
}
