/*
 * Offers the timer reset mode at power-up as a selection and paints the model time below it. The
 * selection is tied to the model by a getter and a setter through bindModelField(), so the form
 * has no load or store step of its own. The model time is not a widget: paintForm() reads it at
 * each paint and draws it over the base form, and F3 sets it to zero after a question.
 */
#include "mainmenu/tmrsnsr/TimerOptionsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"
#include "mainmenu/tmrsnsr/TimerTexts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <iterator>

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 79;
constexpr int16_t TopGap = 15;
constexpr CaptionColumn Captions = {200, 5};
// Soft keys count from 0, so index 2 belongs to KEY_3.
constexpr int ClearKey = 2;
constexpr int32_t ArrowAboveBottom = 27;
constexpr int TimeRole = 5;
constexpr int CaptionRole = 2;
constexpr int64_t MsPerSecond = 1000;
constexpr int64_t SecondsPerMinute = 60;
constexpr int64_t SecondsPerHour = 3600;
constexpr int ClockDigits = 2;

// Whole seconds as hours (no limit), minutes and seconds.
String clockText(uint64_t ms)
{
    // The division drops the rest of a second. 3725999 ms gives 3725 s: 3725 / 3600 = 1 hour, 3725
    // / 60 % 60 = 2 minutes and 3725 % 60 = 5 seconds.
    const int64_t seconds = int64_t(ms / MsPerSecond);
    String text;
    // Hours do not wrap at 24: 90000 s gives 25.
    text.appendUFixed(uint32_t(seconds / SecondsPerHour), 0);
    text.append(":");
    text.appendFixed(int32_t(seconds / SecondsPerMinute % SecondsPerMinute), 0, ClockDigits, '.',
                     true);
    text.append(":");
    text.appendFixed(int32_t(seconds % SecondsPerMinute), 0, ClockDigits, '.', true);
    return text;
}

// `y` counts from the top of the canvas; the canvas origin in `at` is added here.
void drawCentred(const Canvas& canvas, const Canvas::Point& at, int32_t y, const char* text,
                 int32_t font)
{
    canvas.drawText(at.x + (canvas.width() - textWidth(font, text)) / 2, at.y + y, text, font);
}

} // namespace

TimerOptionsForm::TimerOptionsForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::Timers));
    helpPage = HelpPage;
    softKeys[ClearKey].setText(SoftKey::TextKey, &texts.text(TextId::Clr));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    useBoxPanel(*this);

    const int32_t font = fontForRole(0);
    addChild(new Spacer(-1, TopGap));
    addChild(label(texts.text(TextId::TimersResetAtPower).c_str(), 0));
    // Static because the Selectbox is given this array and stays in use after the constructor.
    static const String* items[std::size(PowerUpResetTexts)];
    for (size_t i = 0; i < std::size(PowerUpResetTexts); ++i)
        items[i] = &texts.text(PowerUpResetTexts[i]);
    resetBox = new Selectbox(items, int(std::size(PowerUpResetTexts)), font, true);
    addChild(captionedRow(texts.text(TextId::ResetType).c_str(), resetBox, Captions, font));
    // The position in PowerUpResetTexts is itself the stored mode, so the order of those texts
    // must match the values of timeResetMode.
    bindModelField(
        *resetBox, *model_, [](const Model& m) { return int(m.timeResetMode); },
        [](Model& m, int choice) { m.timeResetMode = choice; });
}

void TimerOptionsForm::clearModelTime()
{
    // The question comes before the ModelEdit, so no edit is open while the user decides. Any
    // answer but yes leaves the time as it is.
    if (!askYesNo(TextId::ApplyChanges))
        return;
    ModelEdit edit(*model_);
    edit.set(model_->modelTime, uint64_t{0});
}

bool TimerOptionsForm::handleEvent(int event, int repeat)
{
    if (event == KEY_3) {
        clearModelTime();
        return true;
    }
    if (closeOnOkOrEsc(event))
        return true;
    return Form::handleEvent(event, repeat);
}

void TimerOptionsForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    uint64_t modelTime;
    {
        const ModelEdit read(*model_);
        // Copied inside the scope so that the drawing below runs without an open ModelEdit.
        modelTime = model_->modelTime;
    }
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t h = canvas.height();
    drawColor = themeColor(ColourForeground);
    const ImageData& arrow = builtinIcon(BuiltinIcon::Down);
    // The icon gets coordinates inside the canvas, without the origin that drawCentred() adds for
    // text.
    drawIcon(canvas, arrow, (canvas.width() - arrow.width()) / 2, h - ArrowAboveBottom);
    const int32_t timeFont = fontForRole(TimeRole);
    const int32_t captionFont = fontForRole(CaptionRole);
    // The texts are placed upwards from the bottom. With a height of 240 and a time font 40 high,
    // timeY is 240 - 80 - 40 - 27 = 93, and the caption ends where the time begins.
    const int32_t timeY = h - h / 3 - fontHeight(timeFont) - ArrowAboveBottom;
    drawCentred(canvas, at, timeY, clockText(modelTime).c_str(), timeFont);
    drawCentred(canvas, at, timeY - fontHeight(captionFont),
                appLocale().text(TextId::ModelTime).c_str(), captionFont);
}
