/*
 * Lets the user pick a control source and set how it is used, working on a private copy of a
 * SwitchItem that reaches the caller's item on acceptance. While the copy has no source, the
 * periodic update compares the physical controls with remembered positions and takes the first one
 * that has moved far enough; the list page offers logical sources instead. Once a source is set,
 * the keys change flags and threshold in the copy, and painting reads the same copy. The detecting
 * flag decides what the soft keys mean, so code that changes it or the flags is followed by
 * setupSoftKeys. Positions must be armed before detection runs.
 */
#include "gui/dialogs/InputSelectDialog.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/InputSourceIcons.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/IconPaint.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <cstdlib>

namespace {

// forcedValue keeps bits 2, 5, 6 and 7 of the flags (0xE4) and then sets bits 1, 3 and 4 (0x1A).
// Bit 0 is in neither mask, so it ends up clear.
constexpr uint8_t ForcedKeep = 0xE4;
constexpr uint8_t ForcedSet = 0x1A;
// Thresholds and drawn values run from -4000 to 4000. With PercentScale at 40 units per percent,
// 4000 is shown as 100.
constexpr int32_t FullScale = 4000;
constexpr int32_t Radius = 5;
constexpr uint32_t PositionBarColour = 0xFF777777;

// Positions of the position selector.
constexpr int16_t SwitchPositions[] = {-4000, 0, 4000};
// Boxes 80 wide at a pitch of 85 leave gaps of 5 px. BoxTop is also the top of the threshold
// scale, which takes the place of the boxes.
constexpr int32_t BoxWidth = 80;
constexpr int32_t BoxHeight = 20;
constexpr int32_t BoxTop = 80;
constexpr int32_t BoxPitch = 85;
// 3 px below the boxes, which end at 80 + 20 = 100.
constexpr int32_t PositionBarTop = 103;

// Threshold editor and value bars.
constexpr int32_t ScaleWidth = 320;
constexpr int32_t ScaleHeight = 30;
// Half the scale width less 2 px, so a bar at full scale stays inside the frame: 160 - 158 = 2.
// ValueBoxHalf (90 - 88) and ValueBoxInner (180 - 2 * 2) keep the same margin, and BarHeight does
// so vertically (30 - 2 * 2).
constexpr int32_t ScaleHalf = 158;
constexpr int32_t ValueBoxWidth = 180;
constexpr int32_t ValueBoxHalf = 88;
constexpr int32_t ValueBoxInner = 176;
constexpr int32_t BarHeight = 26;

// A text in `font`, centred on a canvas `width` wide, top at y (canvas
// coordinates).
void drawCentred(const Canvas& canvas, int32_t width, int32_t y, const char* line, int32_t font)
{
    // Drawing calls get absolute coordinates, so the helpers add the canvas position to their
    // local ones. A text wider than `width` makes the offset negative and starts left of the
    // canvas.
    const Canvas::Point at = canvas.getAbsolutePosition();
    canvas.drawText(at.x + (width - textWidth(font, line)) / 2, at.y + y, line, font);
}

// A bar from x0 to x1 (either order), drawn when at least 1 px wide.
void fillSpan(const Canvas& canvas, int32_t x0, int32_t x1, int32_t y, int32_t h)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t left = x0 < x1 ? x0 : x1;
    // A zero width draws nothing, so a value exactly at its reference point leaves no bar.
    const int32_t width = std::abs(x1 - x0);
    if (width >= 1)
        canvas.fillRect(at.x + left, at.y + y, width, h);
}

// A null control, as when the item has no physical control, counts as not proportional.
bool isProportionalControl(const PhysicalControl* control)
{
    return control && control->isProportional();
}

} // namespace

InputSelectDialog::InputSelectDialog(SwitchItem* targetItem)
    : model(&appConfig().model), controls(appConfig().controls.controls), target(targetItem),
      references(new int16_t[PhysicalCount]), item(true, false)
{
    // With a null target the item keeps its constructed defaults, and the later steps work on it
    // in the same way.
    if (target)
        item = *target;
    detecting = item.isAssigned() ? 0 : 1;
    setTitle(&appLocale().text(TextId::SelectInputControl));
    setVisible(false);
    rebuildContent();
    // Must come before update(0): the reference array is allocated without initial values, and
    // update may call detect, which reads it.
    armDetection();
    setupSoftKeys();
    update(0);
}

InputSelectDialog::~InputSelectDialog()
{
    delete[] references;
}

int32_t InputSelectDialog::updatePeriod()
{
    return UpdatePeriodMs;
}

void InputSelectDialog::armDetection()
{
    // The positions are read in the same mode (raw or not) that detect uses for its comparison. If
    // the proportional flag changes while detecting, the references must be taken again, or the
    // difference between the two readings could pass for a movement.
    const bool raw = item.hasFlag(SwitchItem::FlagProportional);
    for (int i = 0; i < PhysicalCount; ++i)
        references[i] = controls[i].switchValue(raw);
}

int16_t InputSelectDialog::forcedValue() const
{
    // Works on a copy, so the forced flags do not leak into the edited item.
    SwitchItem copy = item;
    copy.flags = static_cast<uint8_t>((copy.flags & ForcedKeep) | ForcedSet);
    return copy.value();
}

// Decides both what the main page paints and whether the up and down keys change the threshold, so
// the two stay in step.
bool InputSelectDialog::showsThresholdEditor() const
{
    return !item.hasFlag(SwitchItem::FlagProportional) &&
           (item.kind >= 0 || item.hasFlag(SwitchItem::FlagThresholdMode));
}

int32_t InputSelectDialog::roundedPercent(int32_t value)
{
    // 1030 gives 25 with remainder 30, so 26; 1020 has remainder 20 and stays 25. The remainder of
    // a negative value is not positive, so -1030 gives -25.
    int32_t percent = value / PercentScale;
    if (value % PercentScale > PercentScale / 2)
        ++percent;
    return percent;
}

void InputSelectDialog::setupSoftKeys()
{
    SoftKey& f1 = softKeys[0];
    // Without a source there is nothing to configure: F1 switches the list page, lit while that
    // page is open, and F2 to F4 are blank.
    if (detecting) {
        f1.setIcon(isListPage() ? SoftKey::IconOn : SoftKey::IconKey,
                   &builtinIcon(BuiltinIcon::Add));
        for (int i = 1; i < 4; ++i)
            softKeys[i].clear();
    } else {
        const bool allowed = item.hasFlag(SwitchItem::FlagProportionalAllowed);
        const bool proportional = item.hasFlag(SwitchItem::FlagProportional);
        const auto onOff = [](bool on) { return on ? SoftKey::TextOn : SoftKey::TextKey; };
        // F1 has two roles: here it toggles full range, otherwise it sets the threshold from the
        // source's present position. The test matches the first one in handleF1 and must change
        // together with it.
        if (allowed && proportional) {
            f1.setText(onOff(item.hasFlag(SwitchItem::FlagFullRange)),
                       &appLocale().text(TextId::Centr));
            softKeys[1].setText(SoftKey::TextOn, &appLocale().text(TextId::Prop));
        } else {
            f1.setIcon(SoftKey::IconKey, &inputSourceIcon(InputSourceIcon::SetPoint));
            // F2 is disabled when the caller does not allow proportional use and the source is not
            // a proportional control, since handleProportional could then switch neither mode on.
            const bool possible = allowed || isProportionalControl(item.physicalControl());
            softKeys[1].setText(possible ? SoftKey::TextKey : SoftKey::TextDisabled,
                                &appLocale().text(TextId::Prop));
        }
        softKeys[2].setText(onOff(item.hasFlag(SwitchItem::FlagReverse)),
                            &appLocale().text(TextId::Rev));
        softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
    }
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
}

bool InputSelectDialog::update(int)
{
    if (detecting) {
        if (isListPage()) {
            // The category page is skipped because its rows name categories and not sources with a
            // value.
            if (category != CategoryPage)
                refreshLiveValues();
        } else {
            detect();
        }
    }
    return true;
}

void InputSelectDialog::detect()
{
    const bool proportional = item.hasFlag(SwitchItem::FlagProportional);
    for (int i = 0; i < PhysicalCount; ++i) {
        PhysicalControl& control = controls[i];
        const int16_t v = control.switchValue(proportional);
        // The movement must exceed 2000 units, so noise or a slight touch is ignored, while a
        // switch going from -4000 to 0 is found. The subtraction is done in int and cannot
        // overflow int16_t.
        if (std::abs(v - references[i]) <= DetectionDistance)
            continue;
        if (proportional) {
            item.assignProportional(static_cast<uint8_t>(i), control.id);
        } else {
            item.assignInput(static_cast<uint8_t>(i), control.id, v);
            // A control that is not proportional has no use for a freely set threshold; clearing
            // the flag leads to the position boxes.
            if (!control.isProportional())
                item.flags &= static_cast<uint8_t>(~SwitchItem::FlagThresholdMode);
        }
        detecting = 0;
        changed = 1;
        setupSoftKeys();
        // Stops at the first match, so if several controls have moved, the one with the lowest
        // index wins.
        return;
    }
}

bool InputSelectDialog::handleEvent(int event, int repeat)
{
    // The form's rows get the key first; the dialog's own meaning applies only to what they leave.
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        handleF1();
        break;
    case KEY_2:
        if (!detecting)
            handleProportional();
        setupSoftKeys();
        break;
    case KEY_3:
        if (!detecting) {
            item.flags ^= SwitchItem::FlagReverse;
            changed = 1;
        }
        // Runs before setupSoftKeys because it may detect a source, which changes the keys to be
        // shown.
        update(0);
        setupSoftKeys();
        break;
    case KEY_4:
        if (!detecting)
            clearSource();
        update(0);
        setupSoftKeys();
        break;
    case KEY_5:
    case KEY_ENTER:
        accept();
        break;
    case KEY_ESC:
        handleEsc();
        break;
    // Consumed without effect: the break leads to the final true, so the key is not reported as
    // unhandled.
    case KEY_MENU:
        break;
    case KEY_UP:
        stepThreshold(ThresholdStep);
        break;
    case KEY_DOWN:
        stepThreshold(-ThresholdStep);
        break;
    default:
        return false;
    }
    return true;
}

void InputSelectDialog::handleF1()
{
    if (detecting) {
        setVisible(!isListPage());
        // Takes new references after the page switch, so a control moved while the list was open
        // is not detected on return.
        armDetection();
    } else {
        if (item.hasFlag(SwitchItem::FlagProportionalAllowed) &&
            item.hasFlag(SwitchItem::FlagProportional)) {
            item.flags ^= SwitchItem::FlagFullRange;
        } else if (!item.hasFlag(SwitchItem::FlagThresholdMode) && item.kind < 0) {
            // For a physical switch the threshold becomes its present position, which selects that
            // box in the position selector. Without a control the threshold stays as it is.
            if (PhysicalControl* control = item.physicalControl())
                item.threshold = control->switchValue(false);
        } else {
            // In the threshold editor this puts the mark on the current value, so the bar between
            // them shrinks to nothing.
            item.threshold = forcedValue();
        }
        changed = 1;
    }
    setupSoftKeys();
}

// For a proportional control with proportional use allowed, repeated presses cycle through three
// modes: proportional, threshold mode starting at 0, position boxes, and back to proportional. If
// it is not allowed, they alternate between threshold mode and boxes. A source without a physical
// control toggles just the proportional flag, when allowed.
void InputSelectDialog::handleProportional()
{
    const bool allowed = item.hasFlag(SwitchItem::FlagProportionalAllowed);
    const PhysicalControl* control = item.physicalControl();
    const bool proportionalControl = isProportionalControl(control);
    const auto set = [this](uint8_t flag, bool on) {
        item.flags = static_cast<uint8_t>(on ? item.flags | flag : item.flags & ~flag);
    };
    if (item.hasFlag(SwitchItem::FlagProportional)) {
        if (allowed)
            set(SwitchItem::FlagProportional, false);
        set(SwitchItem::FlagThresholdMode, proportionalControl);
        if (proportionalControl)
            item.threshold = 0;
    } else if (!item.hasFlag(SwitchItem::FlagThresholdMode)) {
        if (allowed)
            set(SwitchItem::FlagProportional, true);
        else if (proportionalControl)
            set(SwitchItem::FlagThresholdMode, true);
    } else if (!control) {
        if (allowed)
            set(SwitchItem::FlagProportional, true);
    } else if (proportionalControl) {
        set(SwitchItem::FlagThresholdMode, false);
    }
    changed = 1;
}

void InputSelectDialog::clearSource()
{
    // The empty source is assigned through the call that matches the current mode, as in detect.
    if (item.hasFlag(SwitchItem::FlagProportional))
        item.assignProportional(SwitchItem::NoInput, 0);
    else
        item.assignInput(SwitchItem::NoInput, 0, 0);
    detecting = 1;
    changed = 1;
    // Follows the assignment so that the references are read with the flags the item now has.
    // Without it, detection would compare with old positions and could pick a control at once.
    armDetection();
    // Threshold and range go back to the caller's settings, dropping edits made for the source
    // just cleared. The target itself is not changed here.
    if (target) {
        item.threshold = target->threshold;
        item.flags = static_cast<uint8_t>((item.flags & ~SwitchItem::FlagFullRange) |
                                          (target->flags & SwitchItem::FlagFullRange));
    }
}

void InputSelectDialog::accept()
{
    if (isListPage()) {
        const int row = focusIndex;
        // Choosing a source returns to the main page with the dialog still open, so its use can be
        // set before the copy is accepted.
        if (category != CategoryPage && row >= 1) {
            chooseRow(row);
            detecting = 0;
            changed = 1;
            setVisible(false);
            setupSoftKeys();
            return;
        }
        if (row != 0)
            return;
    }
    if (target)
        *target = item;
    screenManager().closeForm();
}

void InputSelectDialog::handleEsc()
{
    if (isListPage()) {
        // Esc goes back one level at a time: from a list to the categories, from there to the main
        // page, and from the main page out of the dialog.
        if (category == CategoryPage) {
            setVisible(false);
            armDetection();
        } else {
            category = CategoryPage;
            rebuildContent();
        }
        setupSoftKeys();
        return;
    }
    // The question is asked only after a change. The form closes whatever the answer; a Yes copies
    // the item when there is a target.
    if (changed && askYesNo(TextId::ApplyChanges) && target)
        *target = item;
    screenManager().closeForm();
}

void InputSelectDialog::stepThreshold(int16_t delta)
{
    if (isListPage() || !showsThresholdEditor())
        return;
    // The sum is formed in 32 bits and limited before the cast: 3980 + 40 = 4020 becomes 4000. One
    // step is 40 units, or one percent.
    int32_t next = item.threshold + delta;
    next = next > FullScale ? FullScale : (next < -FullScale ? -FullScale : next);
    item.threshold = static_cast<int16_t>(next);
    changed = 1;
}

void InputSelectDialog::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, w, h, Radius);
    drawColor = themeColor(ColourForeground);
    if (w > 10 && h > 10)
        canvas.drawRoundRect(at.x + 5, at.y + 5, w - 10, h - 10, Radius);

    // A requested rebuild is carried out before the rows are painted, so the old rows are not
    // drawn once more. update(0) then fills in the live values of the new list for this same
    // paint.
    if (rebuildRequested) {
        rebuildContent();
        update(0);
        rebuildRequested = 0;
    }
    if (isListPage()) {
        Canvas rows(&canvas);
        rows.setRect(5, 5, w - 12, h - 11);
        Form::paint(rows, false);
        return;
    }
    paintMainPage(canvas);
}

void InputSelectDialog::paintMainPage(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const int32_t bigFont = fontForRole(2);
    if (detecting) {
        const int32_t line = fontHeight(bigFont);
        // The instructions are three consecutive texts.
        for (int i = 0; i < 3; ++i) {
            const TextId instruction = textIdAfter(TextId::MoveDesiredControl, i);
            drawCentred(canvas, w, 15 + i * line, appLocale().text(instruction).c_str(), bigFont);
        }
    }
    // The line lies at 55 percent of the height, for example 132 of 240 px. Settings or
    // instructions go above it, the source below.
    const int32_t divider = h * 11 / 20;
    canvas.drawHLine(at.x + 10, at.x + w - 10, at.y + divider);
    if (!item.isAssigned()) {
        drawCentred(canvas, w, divider + 5, appLocale().text(TextId::Ellipsis).c_str(), bigFont);
        return;
    }
    // A proportional source has neither positions nor a threshold to set, so the upper part stays
    // empty.
    if (!item.hasFlag(SwitchItem::FlagProportional)) {
        if (showsThresholdEditor())
            paintThresholdEditor(canvas);
        else
            paintPositionSelector(canvas);
    }
    // The editors above leave another drawing colour behind, so it is set again for the source
    // value.
    drawColor = themeColor(ColourForeground);
    paintSourceValue(canvas, divider);
}

void InputSelectDialog::paintPositionSelector(const Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const PhysicalControl* control = item.physicalControl();
    const bool twoPositions = control && (control->type == PhysicalControl::TypeTwoPosition ||
                                          control->type == PhysicalControl::TypePushButton);
    // With w = 320, c is 115 and the three boxes start at 30, 115 and 200; two boxes start at 72
    // and 157.
    const int32_t c = (w - 90) / 2;
    const int32_t threeX[] = {c - BoxPitch, c, c + BoxPitch};
    // The -1 marks the missing middle box. The index still matches SwitchPositions, so the right
    // box stays number 2.
    const int32_t twoX[] = {(w - 5) / 2 - BoxPitch, -1, (w - 5) / 2};
    const int32_t* xs = twoPositions ? twoX : threeX;
    const bool reversed = item.hasFlag(SwitchItem::FlagReverse);
    for (int i = 0; i < 3; ++i) {
        if (xs[i] < 0 && twoPositions)
            continue;
        // Reversal inverts the choice: with threshold 4000 the right box is filled, and reversed,
        // the other boxes are. The comparison is exact, so a threshold between the positions fills
        // no box, or every box when reversed.
        const bool filled = (SwitchPositions[i] == item.threshold) != reversed;
        if (filled) {
            drawColor = themeColor(ColourFocus);
            canvas.fillRect(at.x + xs[i], at.y + BoxTop, BoxWidth, BoxHeight);
        } else {
            drawColor = themeColor(ColourForeground);
            canvas.drawRect(at.x + xs[i], at.y + BoxTop, BoxWidth, BoxHeight);
        }
    }
    PhysicalControl* current = item.physicalControl();
    const int32_t position = current ? current->switchValue(false) : 0;
    int box = position < 0 ? 0 : (position > 0 ? 2 : 1);
    // A two-position control has no middle box, so a reading of 0 is shown under the right one;
    // otherwise the bar would be drawn at x = -1.
    if (twoPositions && box == 1)
        box = 2;
    drawColor = PositionBarColour;
    canvas.fillRect(at.x + xs[box], at.y + PositionBarTop, BoxWidth, 3);
}

void InputSelectDialog::paintThresholdEditor(const Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    String line(appLocale().text(TextId::SwitchOn));
    line.append(": \xC2\xAB ");
    line.appendFixed(roundedPercent(item.threshold), 0);
    line.append(appLocale().text(TextId::Percent));
    line.append(" \xC2\xBB");
    drawColor = themeColor(ColourForeground);
    drawCentred(canvas, w, 15, line.c_str(), fontForRole(1));

    const int32_t centre = w / 2;
    canvas.drawRect(at.x + (w - ScaleWidth) / 2, at.y + BoxTop, ScaleWidth, ScaleHeight);
    // drawVLine takes both y values first and x last.
    canvas.drawVLine(at.y + BoxTop, at.y + BoxTop + ScaleHeight - 1, at.x + centre);
    // Scales 4000 units to 158 px: a threshold of 2000 puts the mark 79 px right of the centre.
    const int32_t mark = centre + item.threshold * ScaleHalf / FullScale;
    canvas.drawVLine(at.y + BoxTop, at.y + BoxTop + ScaleHeight - 1, at.x + mark);
    const int32_t v = forcedValue();
    const int32_t valueX = centre + v * ScaleHalf / FullScale;
    drawColor = themeColor(ColourFocus);
    // The bar spans the distance between threshold and current value and may run either way from
    // the mark.
    fillSpan(canvas, mark, valueX, BoxTop + 2, BarHeight);
}

void InputSelectDialog::paintSourceValue(const Canvas& canvas, int32_t divider)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const int32_t nameFont = fontForRole(5);
    drawCentred(canvas, w, divider + 10, item.name().c_str(), nameFont);

    const int32_t top = divider + 30 + fontHeight(nameFont);
    const int32_t v = item.value();
    String percent;
    percent.appendFixed(Model::valueToPercent(v), 0, 4);
    percent.append(appLocale().text(TextId::Percent));
    canvas.drawText(at.x + 20, at.y + top, percent.c_str(), fontForRole(0));

    // A switched source is either on or off, so an icon replaces the bar: a value above 0 counts
    // as on.
    if (!item.hasFlag(SwitchItem::FlagProportional)) {
        const ImageData& icon = builtinIcon(v > 0 ? BuiltinIcon::OkBig : BuiltinIcon::CrossBig);
        drawIcon(canvas, icon, (w - icon.width()) / 2, top);
        return;
    }
    const int32_t left = (w - ValueBoxWidth) / 2;
    canvas.drawRect(at.x + left, at.y + top, ValueBoxWidth, ScaleHeight);
    if (item.hasFlag(SwitchItem::FlagFullRange)) {
        const int32_t centre = w / 2;
        canvas.drawVLine(at.y + top, at.y + top + ScaleHeight - 1, at.x + centre);
        // In full range the bar grows from the centre to either side: 2000 gives 44 px to the
        // right, -2000 the same to the left.
        fillSpan(canvas, centre, centre + v * ValueBoxHalf / FullScale, top + 2, BarHeight);
    } else {
        // In half range the bar grows from the left edge: 2000 gives 88 of 176 px. Zero and
        // negative values draw nothing.
        const int32_t width = v * ValueBoxInner / FullScale;
        if (width >= 1)
            canvas.fillRect(at.x + left + 2, at.y + top + 2, width, BarHeight);
    }
}
