/*
 * Shows stick and bar positions live and calibrates the proportional controls on the same form.
 * The flag calibrating_ splits the work: while it is set, update() folds raw samples into
 * extremes, paintForm() adds the instruction lines, and the page and close keys are ignored. The
 * samples sit in arrays indexed by the order of the proportional controls in the table, not by
 * table entry, so sampling and storing walk the table with the same filter and their own counter.
 * resetArrays() has to run before sampling, since it sets the start values and the count that
 * bounds those walks.
 */
#include "mainmenu/system/InputsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/IconPaint.h"
#include "mainmenu/system/InputsPage2Form.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemPictures.h"
#include "mainmenu/system/SystemQuestions.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

namespace {

constexpr int InstructionLines = 4;
constexpr uint8_t HelpPage = 88;
constexpr int InstructionsY = 140;
constexpr int StickBoxSize = 100;
constexpr int BarWidth = 24;
constexpr int BarHeight = 100;
constexpr int BarX = 250;
constexpr int BarStep = 34;
constexpr int BoxTop = 10;
constexpr int LabelRole = 3;

// Zero-based soft key places, one below the number of the key event that answers them: KeyCalib 0
// goes with KEY_1 and KeyOk 4 with KEY_5.
enum KeyIndex : int
{
    KeyCalib = 0,
    KeyPage2 = 2,
    KeyCancel = 3,
    KeyOk = 4,
};

// canvas.drawText() takes absolute coordinates, so the canvas origin is added to the form-relative
// ones here.
void drawTextAt(const Canvas& canvas, int32_t x, int32_t y, const char* content, int32_t font)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    canvas.drawText(origin.x + x, origin.y + y, content, font);
}

} // namespace

InputsForm::InputsForm()
{
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::ViewInputs1Of2));
    useBoxBackground(*this);
    showViewKeys();
    resetArrays();
}

bool InputsForm::isProportional(int32_t type)
{
    return type == PhysicalControl::TypeStick || type == PhysicalControl::TypeLever ||
           type == PhysicalControl::TypeKnob;
}

// Each extreme starts at the opposite end of the range, so the first sample inside the range
// replaces both. A control that never gets a sample keeps its maximum below its minimum, a
// negative travel that applyCalibration() rejects.
void InputsForm::resetArrays()
{
    calibrating_ = false;
    count_ = 0;
    for (const PhysicalControl& control : appConfig().controls.controls) {
        if (isProportional(control.type)) {
            maximum_[count_] = PhysicalControl::ValueMin;
            minimum_[count_] = PhysicalControl::ValueMax;
            centre_[count_] = 0;
            ++count_;
        }
    }
}

// Also the way back from calibration: startCalibration() changes only the kinds of the keys, and
// this sets them to the viewing state again.
void InputsForm::showViewKeys()
{
    softKeys[KeyCalib].setText(SoftKey::TextKey, &appLocale().text(TextId::Calib));
    softKeys[KeyPage2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Right));
    softKeys[KeyCancel].setText(SoftKey::TextDisabled, &appLocale().text(TextId::Esc));
    softKeys[KeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
}

void InputsForm::startCalibration()
{
    // The question is asked only once the lock has been passed; refusing either leaves the form as
    // it was.
    if (!passModelLock() || !askYesNo(TextId::ReallyCalibrate)) {
        return;
    }
    // Extremes left from an earlier run would widen the new range, so they go before sampling is
    // switched on.
    resetArrays();
    calibrating_ = true;
    softKeys[KeyCalib].kind = SoftKey::TextOn;
    softKeys[KeyPage2].kind = SoftKey::IconDisabled;
    softKeys[KeyCancel].kind = SoftKey::TextKey;
    softKeys[KeyOk].kind = SoftKey::TextDisabled;
}

// Stores end points one hundredth of each half's travel inside the extremes. With minimum -1000,
// maximum 1200 and centre 100, each half is 1100 long, so the ends move in by 11 and -989, 1189
// and 100 are stored.
bool InputsForm::applyCalibration(PhysicalControl& control, int16_t maximum, int16_t minimum,
                                  int16_t centre)
{
    const int32_t max = maximum;
    const int32_t min = minimum;
    int32_t mid = centre;
    if (max - min < MinimumTravel) {
        return false;
    }
    // A lever or knob may rest near one end when calibration finishes, so its last sample is no
    // centre. With 0, 3000 and a last sample of 2900, the upper half is only 100 and the midpoint
    // 1500 is used. A total travel below 1000 takes this branch whatever the centre, as both
    // halves cannot reach 500.
    if (mid - min < MinimumTravel || max - mid < MinimumTravel) {
        mid = (max + min) / 2;
    }
    control.setCalibration(static_cast<int16_t>(min - (min - mid) / 100),
                           static_cast<int16_t>(max - (max - mid) / 100),
                           static_cast<int16_t>(mid));
    return true;
}

void InputsForm::finishCalibration()
{
    PhysicalControlTable& table = appConfig().controls;
    int j = 0;
    for (PhysicalControl& control : table.controls) {
        // The same filter and order as in update() pair slot j with its control. The bound keeps j
        // within the slots that resetArrays() prepared.
        if (isProportional(control.type) && j < count_) {
            applyCalibration(control, maximum_[j], minimum_[j], centre_[j]);
            ++j;
        }
    }
    // The table is saved even when no control moved far enough. A failed save brings up a toast,
    // and calibration ends all the same.
    const int result = table.saveCalibration();
    if (result != 0) {
        setToastText(appLocale().text(resultTextId(result)).c_str(), ToastSeconds);
    }
    calibrating_ = false;
    showViewKeys();
}

void InputsForm::openSecondPage()
{
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::InputsPage2), true);
    if (manager.lastResult == InputsPage2Form::ResultOk) {
        closeForm();
    } else {
        // The setup opened from page 2 may have changed control types, so the slots and count_ are
        // worked out again.
        resetArrays();
    }
}

bool InputsForm::handleEvent(int event, int repeat)
{
    // The base form sees each event first, but its answer counts only for keys not listed below;
    // those act even if it has handled them.
    const bool handled = Form::handleEvent(event, repeat);
    switch (event) {
    case KEY_1:
        if (calibrating_) {
            finishCalibration();
        } else {
            startCalibration();
        }
        return true;
    case KEY_4:
        // Sampling writes nothing to the control table, so dropping the flag is enough to abandon
        // it. The extremes left behind are reset at the next start.
        if (calibrating_) {
            calibrating_ = false;
            showViewKeys();
        }
        return true;
    case KEY_3:
    case KEY_ENTER:
        if (!calibrating_) {
            openSecondPage();
        }
        return true;
    case KEY_5:
    case KEY_ESC:
        if (!calibrating_) {
            closeForm();
        }
        return true;
    default:
        return handled;
    }
}

bool InputsForm::update(int)
{
    if (calibrating_) {
        int j = 0;
        for (const PhysicalControl& control : appConfig().controls.controls) {
            if (isProportional(control.type) && j < count_) {
                // Calibration needs rawValue, while the drawing uses value. Samples are taken once
                // per update, so an end touched only between two calls goes unseen. The last
                // sample is the centre, which is why the sticks must be released before finishing.
                const int16_t sample = control.rawValue;
                centre_[j] = sample;
                minimum_[j] = sample < minimum_[j] ? sample : minimum_[j];
                maximum_[j] = sample > maximum_[j] ? sample : maximum_[j];
                ++j;
            }
        }
    }
    return true;
}

void InputsForm::paintStickBox(Canvas& canvas, int32_t x, int32_t y, int horizontalEntry,
                               int verticalEntry)
{
    const PhysicalControlTable& table = appConfig().controls;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t left = origin.x + x;
    const int32_t top = origin.y + y;
    const int32_t w = StickBoxSize;
    const int32_t h = StickBoxSize;
    drawColor = themeColor(ColourForeground);
    canvas.drawRect(left, top, w, h);
    canvas.drawHLine(left, left + w - 1, top + h / 2);
    canvas.drawVLine(top, top + h - 1, left + w / 2);

    // The scale maps -4000..4000 onto the 100 pixel box: 4000 * 100 / 8000 moves the mark 50
    // pixels from the middle to the edge, and 2000 moves it 25. The vertical part is subtracted
    // because y grows downwards.
    const int32_t px = left + w / 2 + table.controls[horizontalEntry].value * w / 8000;
    const int32_t py = top + h / 2 - table.controls[verticalEntry].value * h / 8000;
    drawColor = themeColor(ColourBackground);
    canvas.fillRect(px - 3, py - 3, 7, 7);
    drawColor = themeColor(ColourFocus);
    canvas.drawHLine(px - 7, px + 7, py);
    canvas.drawVLine(py - 7, py + 7, px);
    canvas.fillRect(px - 1, py - 1, 3, 3);
    canvas.fillCircle(px, py, 5);
}

void InputsForm::paintBars(Canvas& canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t font = fontForRole(LabelRole);
    int n = 0;
    for (const PhysicalControl& control : appConfig().controls.controls) {
        if (control.type != PhysicalControl::TypeKnob &&
            control.type != PhysicalControl::TypeLever) {
            continue;
        }
        // n counts the bars drawn, not table entries, so skipped controls leave no gaps.
        const int32_t x = origin.x + BarX + BarStep * n;
        const int32_t y = origin.y + BoxTop;
        drawColor = themeColor(ColourForeground);
        canvas.drawRect(x, y, BarWidth, BarHeight);
        const int32_t inner = BarHeight - 4;
        // The fill grows from the bottom inside a 2 pixel margin, with inner being 96. Value 4000
        // gives top 2 and a height of 96, value 0 gives 50 and 48, and -4000 gives 98 and an empty
        // bar.
        const int32_t top = control.value * inner / -8000 + inner / 2 + 2;
        drawColor = themeColor(ColourFocus);
        canvas.fillRect(x + 2, y + top, BarWidth - 4, BarHeight - 2 - top);
        drawColor = themeColor(ColourForeground);
        canvas.drawText(x + (BarWidth - textWidth(font, control.name)) / 2, y + BarHeight + 2,
                        control.name, font);
        ++n;
    }
}

void InputsForm::paintAxisLabels(Canvas& canvas)
{
    const int32_t font = fontForRole(LabelRole);
    const int32_t lineHeight = fontHeight(font);
    const ImageData& vertical = systemPicture(SystemPicture::ArrowVertical);
    const ImageData& horizontal = systemPicture(SystemPicture::ArrowHorizontal);
    // These positions are fixed to suit the two stick boxes that paintForm() places, so both have
    // to be moved together.
    struct AxisLabel
    {
        const char* name;
        int32_t x, y;
        const ImageData* arrow;
        int32_t arrowX, arrowY;
    } labels[] = {
        {"4", 10, 44 - lineHeight, &vertical, 10, 52},
        {"3", 86, 110, &horizontal, 62, 115},
        {"2", 130, 44 - lineHeight, &vertical, 130, 52},
        {"1", 206, 110, &horizontal, 182, 115},
    };
    drawColor = themeColor(ColourForeground);
    for (const AxisLabel& label : labels) {
        drawTextAt(canvas, label.x, label.y, label.name, font);
        drawIcon(canvas, *label.arrow, label.arrowX, label.arrowY);
    }
}

void InputsForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    if (calibrating_) {
        const int32_t font = fontForRole(0);
        const int32_t lineHeight = fontHeight(font);
        drawColor = themeColor(ColourForeground);
        // The instructions are consecutive texts.
        for (int i = 0; i < InstructionLines; ++i) {
            const TextId instruction = textIdAfter(TextId::MoveAllProportionalControls, i);
            const char* line = appLocale().text(instruction).c_str();
            drawTextAt(canvas, (canvas.width() - textWidth(font, line)) / 2,
                       InstructionsY + i * lineHeight, line, font);
        }
    }
    paintAxisLabels(canvas);
    // The horizontal entry is passed before the vertical one. Boxes 100 wide at 20 and 140 end at
    // 240, just left of the first bar at BarX.
    paintStickBox(canvas, 20, BoxTop, 3, 2);
    paintStickBox(canvas, 140, BoxTop, 0, 1);
    paintBars(canvas);
}
