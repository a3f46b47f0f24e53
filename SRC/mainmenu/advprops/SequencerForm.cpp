/*
 * Shows several sequencers as strips with their curves on a common time axis and edits the points
 * of the current one. The time box doubles as the cursor: followCursor selects the point nearest
 * to it, and during a run moves it along with the playing position. Which of a sequencer's two
 * point lists is shown depends on its path type and running direction, so each method asks
 * displayedList again instead of keeping the answer. refreshSoftKeys relies on the selection and
 * time that followCursor leaves behind, so it runs after it.
 */
#include "mainmenu/advprops/SequencerForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstdlib>

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 61;
constexpr int TimeChars = 5;
constexpr int ValueChars = 4;
constexpr uint8_t AdvancedMargin = 10;
constexpr int32_t Inset = 5;
constexpr int32_t Radius = 5;
constexpr int32_t StripHeight = 61;
constexpr int32_t StripPitch = 71;
constexpr int32_t StripFrameWidth = 120;
constexpr int32_t MarkerX = 100;
constexpr int32_t MarkerY = 5;
constexpr int32_t TextX = 5;
constexpr int32_t TextTop = 5;
constexpr int32_t OutputX = 50;
constexpr int32_t OutputY = 10;
constexpr int PercentWidth = 4;
constexpr int32_t CurveX = 125;
constexpr int32_t CurveCentre = 30;
constexpr int32_t PercentPerPixel = 6;
constexpr int32_t PointHalf = 2;
constexpr int32_t SelectedRadius = 4;
constexpr int32_t CursorBottom = 210;
constexpr int32_t AxisY = 213;
constexpr int32_t TickBottom = 221;
constexpr int32_t NumberX = 2;
constexpr int32_t NumberY = 218;
// Must stay ten times PixelsPerTenth, or the ticks of the time axis drift away from the curves and
// the cursor.
constexpr int32_t PixelsPerSecond = 50;
constexpr int32_t AxisRightMargin = 130;
constexpr int32_t HalfTenthMs = 50;

// The playing position in tenths of a second, rounded.
int32_t positionInTenths(int32_t elapsedMs)
{
    // The comparison adds 1 only above half a tenth, so an exact half rounds down: 1250 ms gives
    // 12, 1251 ms gives 13.
    return elapsedMs / Sequencer::MsPerTime + (elapsedMs % Sequencer::MsPerTime > HalfTenthMs);
}

} // namespace

SequencerForm::SequencerForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setIconKeysAndOk(*this,
                     {BuiltinIcon::Down, BuiltinIcon::Up, BuiltinIcon::Add, BuiltinIcon::Delete});
    setTitle(&texts.text(TextId::Sequencer));
    helpPage = HelpPage;
    scrollToFocus = 0;
    // build must come first, because the three calls after it read and fill its boxes.
    build();
    loadSwitch();
    followCursor();
    refreshSoftKeys();
}

void SequencerForm::build()
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    Row* row = new Row();
    row->addChild(label(texts.text(TextId::Switch).c_str(), 0), -1);
    switchBox = new Inputbox(nullptr, font);
    switchBox->notifyHandler = [this] { storeSwitch(); };
    row->addChild(switchBox, -1);
    row->addChild(new Spacer(-1, -1), -1);
    row->addChild(label(texts.text(TextId::Time511).c_str(), 0, 1, 0), -1);
    // Holds tenths of a second, shown with one decimal: 125 appears as 12.5. It has no notify
    // handler, as turning it changes no data; followCursor reads the new time when it next runs.
    timeBox = new Intbox(0, Sequencer::MaxTime, 0, 1, TimeChars, nullptr, font);
    timeBox->setDecimals(1);
    timeBox->setUnitText(texts.text(TextId::S).c_str());
    row->addChild(timeBox, -1);
    row->addChild(label(texts.text(TextId::Value).c_str(), 0), -1);
    valueBox =
        new Intbox(-Sequencer::MaxValue, Sequencer::MaxValue, 0, 1, ValueChars, nullptr, font);
    valueBox->setUnitText(texts.text(TextId::Percent).c_str());
    valueBox->notifyHandler = [this] { storeValue(); };
    row->addChild(valueBox, -1);
    addChild(row);

    advancedEntry =
        new TextLabel(texts.text(TextId::Advanced), false, AdvancedMargin, fontForRole(1));
    // current_ is read when the entry is used, so the settings open for the sequencer selected at
    // that moment.
    advancedEntry->notifyHandler = [this] {
        screenManager().pushForm(FormTable::create(form_key::SequencerAdvanced, current_), true);
    };
    addChild(advancedEntry);
}

// The second list applies only to an asymmetric sequencer that is not in its forward direction,
// which includes one at rest without the Forward flag. A symmetric one uses the first list both
// ways. The result points into the sequencer itself, so writing through it changes the model and
// it should be used only under the ModelEdit that covers the sequencer.
SequencerForm::PointList SequencerForm::displayedList(Sequencer& sequencer,
                                                      const SequencerRuntime& live)
{
    if (sequencer.hasFlag(Sequencer::FlagAsymmetric) && !live.has(SequencerRuntime::Forward))
        return {&sequencer.countB, sequencer.timesB, sequencer.valuesB, true};
    return {&sequencer.countA, sequencer.timesA, sequencer.valuesA, false};
}

void SequencerForm::loadSwitch()
{
    loading_ = true;
    const ModelEdit read(*model_);
    switchBox->source = model_->sequencer(current_)->switchItem;
    loading_ = false;
}

void SequencerForm::storeSwitch()
{
    if (loading_)
        return;
    ModelEdit edit(*model_);
    if (storeSource(model_->sequencer(current_)->switchItem, switchBox->source))
        edit.markChanged();
}

void SequencerForm::storeValue()
{
    // Without a selected point the value box just holds the value that addPoint will use.
    if (loading_ || selected_ < 0)
        return;
    ModelEdit edit(*model_);
    Sequencer& sequencer = *model_->sequencer(current_);
    const PointList list = displayedList(sequencer, model_->runtime.sequencers[current_]);
    // The displayed list can switch with the running direction after selected_ was set, and the
    // other list may be shorter.
    if (selected_ < *list.count)
        edit.set(list.values[selected_], valueBox->value);
}

// Brings selection, value box and time box in line with the model. It runs after the sequencer and
// point keys and on every paint, so it must leave alone what the user is editing.
void SequencerForm::followCursor()
{
    // Keeps storeValue from writing to the model while the boxes are set from it.
    loading_ = true;
    {
        const ModelEdit read(*model_);
        Sequencer& sequencer = *model_->sequencer(current_);
        const SequencerRuntime& live = model_->runtime.sequencers[current_];
        const PointList list = displayedList(sequencer, live);
        const int nearest = list.second ? sequencer.nearestPointIndexSecond(timeBox->value)
                                        : sequencer.nearestPointIndex(timeBox->value);
        // The value box is loaded only when the selection changes; otherwise each paint would
        // overwrite a value the user is entering.
        if (nearest != selected_) {
            selected_ = nearest;
            if (nearest >= 0)
                valueBox->setValue(list.values[nearest], true);
        }
        const bool running = live.has(SequencerRuntime::Moving);
        const bool forward = live.has(SequencerRuntime::Forward);
        // A changed direction counts as well, so a run that began and ended between two calls is
        // still picked up.
        if (running || forward != lastForward_)
            following_ = true;
        if (following_) {
            timeBox->setValue(positionInTenths(live.elapsed), true);
            lastForward_ = forward;
            // Following lasts one call longer than the run. The first call after the stop still
            // finds following_ set, moves the cursor to the final position and only then clears
            // it; from then on the time box is free for the user.
            following_ = running;
        }
    }
    loading_ = false;
}

void SequencerForm::refreshSoftKeys()
{
    softKeys[0].kind = current_ < Sequencer::Count - 1 ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[1].kind = current_ >= 1 ? SoftKey::IconKey : SoftKey::IconDisabled;
    const ModelEdit read(*model_);
    Sequencer& sequencer = *model_->sequencer(current_);
    const PointList list = displayedList(sequencer, model_->runtime.sequencers[current_]);
    const bool full = *list.count >= Sequencer::MaxPoints;
    // The cursor is on the selected point only if the times are equal. The bounds are tested first
    // because the displayed list may have switched to a shorter one.
    const bool onSelected =
        selected_ >= 0 && selected_ < *list.count && list.times[selected_] == timeBox->value;
    // Adding needs room in the list and a time that differs from the selected point's.
    softKeys[2].kind = full || onSelected ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[3].kind = selected_ >= 0 ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool SequencerForm::update(int)
{
    refreshSoftKeys();
    return true;
}

void SequencerForm::step(int direction)
{
    const int next = current_ + direction;
    if (next < 0 || next >= Sequencer::Count)
        return;
    current_ = next;
    // The marked strip moves with the selection until it reaches the first or last strip; then
    // strip_ stays put and the sequencers scroll past it. The clamp also keeps strip_ from
    // exceeding current_, provided it starts no larger, so paintForm never computes a negative
    // index.
    strip_ = std::clamp(strip_ + direction, 0, Strips - 1);
    // Forces followCursor to load the value box. If the new sequencer's nearest point had the same
    // index as the old one, the old value would otherwise remain.
    selected_ = -1;
    loadSwitch();
}

void SequencerForm::addPoint()
{
    ModelEdit edit(*model_);
    Sequencer& sequencer = *model_->sequencer(current_);
    const PointList list = displayedList(sequencer, model_->runtime.sequencers[current_]);
    // A copy, because list.count points at the live counter that the insertion changes.
    const uint8_t before = *list.count;
    if (list.second)
        sequencer.insertPointB(uint16_t(timeBox->value), int8_t(valueBox->value));
    else
        sequencer.insertPoint(uint16_t(timeBox->value), int8_t(valueBox->value));
    // The count shows whether a point was really added; if it stayed the same, the model is not
    // marked as changed.
    if (*list.count != before)
        edit.markChanged();
}

void SequencerForm::deletePoint()
{
    if (selected_ < 0)
        return;
    ModelEdit edit(*model_);
    Sequencer& sequencer = *model_->sequencer(current_);
    if (displayedList(sequencer, model_->runtime.sequencers[current_]).second)
        sequencer.removePointB(selected_);
    else
        sequencer.removePoint(selected_);
    // The next point may move into the freed index; clearing the selection makes followCursor load
    // that point's value.
    selected_ = -1;
    edit.markChanged();
}

bool SequencerForm::handleEvent(int event, int repeat)
{
    switch (event) {
    case KEY_1:
        step(1);
        break;
    case KEY_2:
        step(-1);
        break;
    case KEY_3:
        addPoint();
        break;
    case KEY_4:
        deletePoint();
        break;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return Form::handleEvent(event, repeat);
    }
    // Keys 1 to 4 can change the selection, so it is renewed before the soft keys are derived from
    // it.
    followCursor();
    refreshSoftKeys();
    return true;
}

void SequencerForm::paintForm(Canvas& canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(origin.x, origin.y, canvas.width(), canvas.height(), Radius);
    // The ordinary widgets are painted into a band along the bottom edge, as high as their
    // content; the strips and the time axis are drawn straight onto the form.
    const int32_t bandHeight = Frame::contentHeight();
    Canvas band(&canvas);
    band.setRect(0, canvas.height() - bandHeight, canvas.width(), bandHeight);
    paint(band, false);
    // Must run before the time box is read below, so that the cursor and the curves of this paint
    // share one position.
    followCursor();

    Canvas inner(&canvas);
    inner.setRect(Inset, Inset, canvas.width() - 2 * Inset, canvas.height() - 2 * Inset);
    const int32_t m = timeBox->value * PixelsPerTenth;
    // The cursor moves right up to CursorLimit, then stands still while the curves slide left. At
    // CursorLimit + 30 pixels, scroll is 30 and cursorX is CursorLimit; their sum is m in both
    // cases.
    const int32_t scroll = std::max(0, m - CursorLimit);
    const int32_t cursorX = std::min(m, CursorLimit);
    const ModelEdit read(*model_);
    for (int k = 0; k < Strips; ++k) {
        // The top strip shows sequencer current_ - strip_, which places the current one at strip
        // strip_.
        const int index = current_ - strip_ + k;
        if (index >= Sequencer::Count)
            break;
        paintStrip(inner, index, k * StripPitch, scroll);
    }
    paintTimeAxis(inner, scroll, cursorX);
}

void SequencerForm::paintStrip(const Canvas& inner, int index, int32_t y, int32_t scroll)
{
    const Canvas::Point at = inner.getAbsolutePosition();
    const bool current = index == current_;
    if (current) {
        drawColor = themeColor(ColourBackground);
        inner.fillRoundRect(at.x + 1, at.y + y + 1, StripFrameWidth - 2, StripHeight - 2, Radius);
        drawColor = themeColor(ColourFocus);
        inner.drawRoundRect(at.x, at.y + y, StripFrameWidth, StripHeight, Radius);
        drawColor = themeColor(ColourForeground);
        drawIcon(inner, builtinIcon(BuiltinIcon::Edit), MarkerX, y + MarkerY);
    }
    drawColor = themeColor(ColourForeground);
    const Sequencer& sequencer = *model_->sequencer(index);
    String text("Q");
    text.appendFixed(index + 1, 0);
    const int32_t titleFont = fontForRole(1);
    const int32_t textY = at.y + y + TextTop + fontAscent(titleFont) - fontHeight(titleFont);
    inner.drawText(at.x + TextX, textY, text.c_str(), titleFont);
    inner.drawText(at.x + TextX, textY + fontHeight(titleFont), sequencer.label.c_str(),
                   fontForRole(0));
    text.clear();
    // The output is in finer units than percent; the integer division drops the fraction.
    text.appendFixed(model_->runtime.sequencers[index].output / Sequencer::UnitsPerPercent, 0,
                     PercentWidth);
    text.append(appLocale().text(TextId::Percent));
    inner.drawText(at.x + OutputX, at.y + y + OutputY, text.c_str(), fontForRole(3));

    Canvas curve(&inner);
    curve.setRect(CurveX, y, inner.width() - CurveX, StripHeight);
    paintCurve(curve, index, current, scroll);
}

void SequencerForm::paintCurve(const Canvas& curve, int index, bool current, int32_t scroll)
{
    const Canvas::Point at = curve.getAbsolutePosition();
    drawColor = themeColor(current ? ColourForeground : ColourBackground);
    curve.drawVLine(at.y, at.y + StripHeight - 1, at.x);
    curve.drawHLine(at.x, at.x + curve.width() - 1, at.y + CurveCentre);
    drawColor = themeColor(current ? ColourFocus : ColourBackground);
    Sequencer& sequencer = *model_->sequencer(index);
    // The list follows this sequencer's own running state, so neighbouring strips may show
    // different directions.
    const PointList list = displayedList(sequencer, model_->runtime.sequencers[index]);
    // The curve starts from time 0 at value 0, not from its first point.
    int32_t previousX = -scroll;
    int32_t previousY = CurveCentre;
    for (int i = 0; i < *list.count; ++i) {
        const int32_t x = list.times[i] * PixelsPerTenth - scroll;
        // Screen y grows downwards, hence the minus. A value of 100 gives 30 - 16 = 14 and -100
        // gives 46, both within the strip's 61 pixels.
        const int32_t y = CurveCentre - list.values[i] / PercentPerPixel;
        // drawLine gets coordinates relative to the canvas, while the marker calls below get
        // absolute ones; that is why only those add the origin.
        curve.drawLine(previousX, previousY, x, y, 1);
        // selected_ belongs to the current sequencer, so the same index in another strip must not
        // be highlighted.
        if (current && i == selected_)
            curve.fillCircle(at.x + x, at.y + y, SelectedRadius);
        else
            curve.fillRect(at.x + x - PointHalf, at.y + y - PointHalf, 2 * PointHalf + 1,
                           2 * PointHalf + 1);
        previousX = x;
        previousY = y;
    }
}

void SequencerForm::paintTimeAxis(const Canvas& inner, int32_t scroll, int32_t cursorX)
{
    const Canvas::Point at = inner.getAbsolutePosition();
    drawColor = themeColor(ColourForeground);
    // CurveX is added because this canvas also spans the strip frames; the curves start at that
    // offset.
    inner.drawVLine(at.y, at.y + CursorBottom, at.x + CurveX + cursorX);
    inner.drawHLine(at.x, at.x + inner.width() - 1, at.y + AxisY);
    const int32_t font = fontForRole(3);
    for (int32_t u = 0; u <= inner.width() - CurveX - AxisRightMargin; ++u) {
        // Marks fall on whole seconds of the scrolled time. With scroll 30, u = 20 is labelled 1
        // and u = 70 is labelled 2.
        if ((u + scroll) % PixelsPerSecond != 0)
            continue;
        if (u > 0)
            inner.drawVLine(at.y + AxisY, at.y + TickBottom, at.x + CurveX + u);
        String number;
        number.appendFixed((u + scroll) / PixelsPerSecond, 0);
        inner.drawText(at.x + CurveX + NumberX + u, at.y + NumberY, number.c_str(), font);
    }
}
