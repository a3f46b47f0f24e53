/*
 * Lists the pre-flight alarms that have not been cleared and lets the user clear them together.
 * rebuildLines() turns the model's alarms into ready texts, once in the constructor and again at
 * each update(), and paintForm() draws those texts without touching the model. Clearing sets flags
 * in the model's run-time state, which the next rebuild would leave out.
 */
#include "mainmenu/tmrsnsr/ActiveAlarmsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 6;
// Soft keys count from 0, so index 2 belongs to KEY_3 in handleEvent().
constexpr int DismissKey = 2;
constexpr int32_t PanelRadius = 5;
constexpr int32_t LineX = 10;
constexpr int32_t FirstLineY = 15;
constexpr int LineRole = 1;

} // namespace

ActiveAlarmsForm::ActiveAlarmsForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::Alarms));
    helpPage = HelpPage;
    softKeys[DismissKey].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    rebuildLines();
}

void ActiveAlarmsForm::rebuildLines()
{
    lineCount_ = 0;
    const ModelEdit read(*model_);
    for (int i = 0; const AlarmSound* alarm = model_->alarm(i); ++i) {
        // The current value is not compared with the threshold here; an alarm leaves the list when
        // its preflightCleared flag is set.
        if (!alarm->hasState(AlarmSound::StatePreflight) ||
            model_->runtime.alarms[i].preflightCleared)
            continue;
        const Telemetry* item = model_->findTelemetry(alarm->sensorId, alarm->sensorParam);
        // An alarm whose telemetry item is not found gets no line, so it does not keep the form
        // open either.
        if (!item)
            continue;
        // The count grows only after the checks above, so lines_ has no gaps and its index can
        // differ from the alarm's index.
        String& text = lines_[lineCount_++];
        text = appLocale().text(TextId::Alarm);
        text.append(": ");
        appendDeviceText(text, item->label);
        text.append(alarm->hasSetup(AlarmSound::SetupGreater) ? " > " : " < ");
        // The threshold is scaled by the alarm's own decimals, the value further down by the
        // item's. Threshold 35 with one decimal and value 412 with two read as 3.5 and 4.12.
        text.appendFixed(alarm->threshold, alarm->decimals);
        appendDeviceText(text, item->unit);
        text.append("  (");
        text.appendFixed(model_->telemetryRuntime(*item).value, item->decimals);
        text.append(")");
    }
}

bool ActiveAlarmsForm::update(int)
{
    rebuildLines();
    if (lineCount_ == 0)
        closeForm();
    return true;
}

void ActiveAlarmsForm::dismiss()
{
    // Asked before the ModelEdit is taken, so the model is not held while the user decides.
    if (!askYesNo(TextId::ReallyDelete))
        return;
    {
        const ModelEdit read(*model_);
        // Covers every alarm of the model, not just the listed ones. The flags are run-time state,
        // hence no markChanged().
        for (int i = 0; i < model_->alarms.count(); ++i)
            model_->runtime.alarms[i].preflightCleared = true;
    }
    closeForm();
}

bool ActiveAlarmsForm::handleEvent(int event, int repeat)
{
    if (event == KEY_3) {
        dismiss();
        return true;
    }
    if (closeOnOkOrEsc(event))
        return true;
    return Form::handleEvent(event, repeat);
}

void ActiveAlarmsForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.width(), canvas.height(), PanelRadius);
    drawColor = themeColor(ColourForeground);
    const int32_t font = fontForRole(LineRole);
    // With a font 20 high, the third line is drawn 15 + 2 * 20 = 55 below the top.
    for (int i = 0; i < lineCount_; ++i)
        canvas.drawText(at.x + LineX, at.y + FirstLineY + i * fontHeight(font), lines_[i].c_str(),
                        font);
}
