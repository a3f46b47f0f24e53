/*
 * Shows the six trims as bars with knobs and controls automatic trimming through the model's
 * FlagAutotrim. The constructor arms the flag if an autotrim switch is assigned, the keys change
 * it through setAutotrim(), and update() combines flag and switch into autotrimShown_, which
 * selects the soft key legend and the picture. update() also counts idle time and closes the form
 * when it runs out. paintForm() takes a snapshot of the trims first and then draws from it.
 */
#include "mainmenu/finetun/TrimForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/CentredText.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int32_t BarRadius = 20;
constexpr int32_t KnobRadius = TrimForm::KnobSize / 2;
constexpr int32_t KnobInset = 3;                 // knob from the bar's edge
// Half of the bar length left by the knob, (180 - 34) / 2. A value of 100 moves the knob by 70, to
// 3 pixels from the bar's end, the same distance as KnobInset.
constexpr int32_t KnobCentre = 73;               // knob corner at value 0 along a bar
constexpr int32_t SideMargin = 15;               // vertical bars from the sides
constexpr int32_t BottomMargin = 55;             // horizontal bars from the bottom
constexpr int32_t HorizontalFromSide = 35;       // left horizontal bar
constexpr int32_t RightHorizontalFromSide = 215; // right horizontal bar
constexpr int32_t ValueFromVertical = 60;        // value beside a vertical bar
constexpr int32_t ValueOfHorizontal = 125;       // value above a horizontal bar
constexpr int32_t MiddleBarLeft = 47;            // trim 5 from the centre
constexpr int32_t MiddleBarRight = 7;            // trim 6 from the centre
constexpr int32_t MiddleValueGap = 52;           // their values from the centre
constexpr int32_t MiddleValueDown = 90;          // below the bars' top
constexpr int32_t AutotrimTextTop = 130;
constexpr int TrimCount = 6;
constexpr int32_t StoredValueUnit = 100; // knob colour at multiples of this

enum SoftKeyIndex : int
{
    KeyBack = 0,
    KeyAuto = 4,
};

bool switchIsOn(SwitchItem& item)
{
    // A value of exactly 0 counts as off.
    return item.value() > 0;
}

} // namespace

TrimForm::TrimForm(Model* model) : model_(model ? model : &appConfig().model)
{
    softKeys[KeyBack].setText(SoftKey::TextKey, &appLocale().text(TextId::Back));
    boxStyle = BoxRoundRect | BackgroundIsTheme;
    backgroundColor = ColourBox;
    const ModelEdit read(*model_);
    const bool flag = (model_->modelFlags & Model::FlagAutotrim) != 0;
    // Taken before the flag is set below, so it reflects the flag as it was when the screen
    // opened; update() works it out again from the armed flag.
    autotrimShown_ = hasSwitch() ? flag && switchIsOn(model_->autotrimSwitch) : flag;
    // Arms autotrim without marking the model changed; the switch then decides whether it runs.
    if (hasSwitch())
        model_->modelFlags |= Model::FlagAutotrim;
}

bool TrimForm::hasSwitch() const
{
    return model_->autotrimSwitch.isAssigned();
}

void TrimForm::setAutotrim(bool on, bool markChanged)
{
    ModelEdit edit(*model_);
    if (on)
        model_->modelFlags |= Model::FlagAutotrim;
    else
        model_->modelFlags &= ~Model::FlagAutotrim;
    // F5 passes false here and the keys that leave the screen pass true, so a toggle during
    // trimming does not mark the model changed.
    if (markChanged)
        edit.markChanged();
}

bool TrimForm::handleEvent(int event, int repeat)
{
    // Any event restarts the idle time, even one that nobody handles.
    idleMs_ = 0;
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
    case KEY_ESC:
    case KEY_MENU:
        // Disarms before closing, whether or not autotrim was running.
        setAutotrim(false, true);
        closeForm();
        return true;
    case KEY_5:
        // Toggles what was shown at the last update, not the raw flag. With an assigned switch
        // that is off, autotrimShown_ is false, so the key sets the flag and the switch still
        // decides.
        setAutotrim(!autotrimShown_, false);
        return true;
    default:
        return false;
    }
}

bool TrimForm::update(int)
{
    const ModelEdit read(*model_);
    const bool flag = (model_->modelFlags & Model::FlagAutotrim) != 0;
    const bool withSwitch = hasSwitch();
    // The flag has to be set in both cases; an assigned switch must be on as well.
    autotrimShown_ = flag && (!withSwitch || switchIsOn(model_->autotrimSwitch));
    const String& autoText = appLocale().text(TextId::Auto);
    if (autotrimShown_) {
        softKeys[KeyAuto].setText(SoftKey::TextOn, &autoText);
        // The screen does not time out while autotrim runs.
        idleMs_ = 0;
        return true;
    }
    // With a switch assigned the legend is drawn as disabled, since the switch and not the key is
    // meant to start autotrim.
    softKeys[KeyAuto].setText(withSwitch ? SoftKey::TextDisabled : SoftKey::TextKey, &autoText);
    if (model_->runtime.trimActivityCounter != 0) {
        // Trim activity restarts the count with the current period already included, so 49 quiet
        // updates follow before the limit.
        idleMs_ = UpdateMs;
        return true;
    }
    // Time is counted in fixed steps of UpdateMs and not from the argument: starting at 0, the
    // 50th quiet update reaches 5000.
    idleMs_ += UpdateMs;
    if (idleMs_ >= IdleCloseMs) {
        // Written directly under the ModelEdit already open and, unlike on leaving by key, without
        // marking the model changed.
        model_->modelFlags &= ~Model::FlagAutotrim;
        closeForm();
    }
    return true;
}

int32_t TrimForm::updatePeriod()
{
    return UpdateMs;
}

TrimForm::TrimShown TrimForm::trim(int index) const
{
    TrimShown shown;
    // Also fills in the function the trim belongs to. If the model has no such function, reversed
    // stays false.
    shown.value = model_->trimValue(index, &shown.functionId);
    if (const ModelFunction* function = model_->findFunction(shown.functionId)) {
        shown.reversed =
            function->control.isAssigned() && function->control.hasFlag(SwitchItem::FlagReverse);
    }
    return shown;
}

void TrimForm::paintBar(const Canvas& canvas, int32_t x, int32_t y, bool vertical) const
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = vertical ? BarThickness : BarLength;
    const int32_t h = vertical ? BarLength : BarThickness;
    // The border comes from two fills: the full shape in the focus colour, then one smaller by a
    // pixel on each side in the background colour.
    drawColor = themeColor(ColourFocus);
    canvas.fillRoundRect(at.x + x, at.y + y, w, h, BarRadius);
    drawColor = themeColor(ColourBackground);
    canvas.fillRoundRect(at.x + x + 1, at.y + y + 1, w - 2, h - 2, BarRadius - 1);
}

void TrimForm::paintKnob(const Canvas& canvas, int32_t x, int32_t y, int value) const
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    // The multiples of 100, 0 among them, get the edit colour, so a centred knob stands out.
    drawColor = themeColor(value % StoredValueUnit == 0 ? ColourEdit : ColourFocus);
    canvas.fillRoundRect(at.x + x, at.y + y, KnobSize, KnobSize, KnobRadius);
}

void TrimForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const int32_t top = (h - BarLength) / 2;
    const int32_t valueFont = fontForRole(2);
    const int32_t line = fontHeight(valueFont);

    // All trims are copied under one ModelEdit, which ends before the drawing starts.
    TrimShown trims[TrimCount];
    {
        const ModelEdit read(*model_);
        for (int i = 0; i < TrimCount; ++i)
            trims[i] = trim(i);
    }
    // A reversed control mirrors the knob but not the text: a trim of 20 still reads 20 while its
    // knob sits at -20, 14 pixels to the other side.
    const auto knobValue = [&](int i) {
        return trims[i].reversed ? -trims[i].value : trims[i].value;
    };
    const auto text = [&](int i, int32_t x, int32_t y, bool right) {
        String s;
        s.appendFixed(trims[i].value, 0);
        s.append(appLocale().text(TextId::Percent).c_str());
        drawColor = themeColor(ColourForeground);
        // drawRightAligned() gets positions within the canvas, drawText() positions on the screen.
        if (right)
            drawRightAligned(canvas, s.c_str(), x, y, valueFont);
        else
            canvas.drawText(at.x + x, at.y + y, s.c_str(), valueFont);
    };

    drawColor = themeColor(ColourForeground);
    drawCentred(canvas, appLocale().text(TextId::Trim).c_str(), 0, valueFont);

    // Left stick: trim 4 vertical, trim 3 horizontal; right stick: trim 1
    // horizontal, trim 2 vertical.
    paintBar(canvas, SideMargin, top, true);
    // On a vertical bar the offset is subtracted because y grows downwards: 20 puts the knob 14
    // pixels above the centre. Horizontal bars add it, so positive values go right.
    paintKnob(canvas, SideMargin + KnobInset, top + KnobCentre - knobOffset(knobValue(3)),
              knobValue(3));
    text(3, ValueFromVertical, top, false);

    const int32_t bottom = h - BottomMargin;
    paintBar(canvas, HorizontalFromSide, bottom, false);
    paintKnob(canvas, HorizontalFromSide + KnobCentre + knobOffset(knobValue(2)),
              bottom + KnobInset, knobValue(2));
    text(2, ValueOfHorizontal, bottom - line, false);

    paintBar(canvas, w - RightHorizontalFromSide, bottom, false);
    paintKnob(canvas, w - RightHorizontalFromSide + KnobCentre + knobOffset(knobValue(0)),
              bottom + KnobInset, knobValue(0));
    text(0, w - ValueOfHorizontal, bottom - line, false);

    paintBar(canvas, w - SideMargin - BarThickness, top, true);
    paintKnob(canvas, w - SideMargin - BarThickness + KnobInset,
              top + KnobCentre - knobOffset(knobValue(1)), knobValue(1));
    text(1, w - ValueFromVertical, top, true);

    // The autotrim text takes the middle of the screen, so the two middle bars are left out while
    // it shows.
    if (autotrimShown_) {
        drawColor = themeColor(ColourForeground);
        int32_t y = AutotrimTextTop;
        const TextId lines[] = {TextId::Autotrim, TextId::AutoAdjustingTrims,
                                TextId::DoNotMakeFast};
        for (TextId id : lines) {
            const int32_t font = fontForRole(id == TextId::Autotrim ? 1 : 0);
            drawColor = themeColor(ColourForeground);
            drawCentred(canvas, appLocale().text(id).c_str(), y, font);
            // Moves on by the height of the font just used, as the heading's font differs from
            // that of the lines after it.
            y += fontHeight(font);
        }
        return;
    }
    const int32_t centre = w / 2;
    const int32_t middleBars[2] = {centre - MiddleBarLeft, centre + MiddleBarRight};
    for (int k = 0; k < 2; ++k) {
        // The middle bars show trim indexes 4 and 5. Their values go on the outer sides,
        // right-aligned on the left and left-aligned on the right, so that the text grows away
        // from the bars.
        const int i = 4 + k;
        paintBar(canvas, middleBars[k], top, true);
        paintKnob(canvas, middleBars[k] + KnobInset, top + KnobCentre - knobOffset(knobValue(i)),
                  knobValue(i));
        if (k == 0)
            text(i, centre - MiddleValueGap, top + MiddleValueDown, true);
        else
            text(i, centre + MiddleValueGap, top + MiddleValueDown, false);
    }
}
