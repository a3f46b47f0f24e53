/*
 * Builds a page of number boxes bound to the running model's accelerometer record and swaps it for
 * a painted sensor view on demand. The constructor creates each group of boxes before binding it,
 * because the bindings dereference the box pointers; after that, edits reach the model through the
 * bindings alone. liveView_ ties the two views together: setLiveView hides or shows the child
 * widgets by it and paintForm picks the painters by it. Both pictures bring their values to one
 * scale and share the marker and bar helpers. drawColor is global drawing state, so each painter
 * sets it before it draws.
 */
#include "mainmenu/advprops/AccelerometerForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "model/record/AccelFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/tick/AttitudeFilter.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint8_t HelpPage = 2; // accelmtr.htm
// Soft key indexes count from 0, so this is the label of KEY_1, the key handleEvent tests for the
// switch.
constexpr int KeyLive = 0;
constexpr int KeyOk = 4;
constexpr uint8_t LabelPadding = 5;
constexpr int16_t SectionGap = 10;
constexpr int16_t BoxColumn = 96; // a third of the rows' width
constexpr const char* AxesNote = "[x,y,z]";

// Settings picture: the square of the x and y outputs and the bar of z.
constexpr int32_t SquareBase = 143;    // side + width of "GY"
constexpr int32_t OutputToScale = 50;  // x, y degrees -> +-4000 (80 degrees at the edge)
// The bar would be full at 200 degrees (200 * 20 = 4000), so a half turn of 180 degrees gives 3600
// and still stops short of the edge.
constexpr int32_t HeadingToScale = 20; // z degrees -> +-4000
constexpr int32_t HeadingBarHeight = 14;
constexpr int32_t PictureGap = 6;

// Live view.
constexpr int32_t LiveTextX = 5;
constexpr int32_t LiveTextY = 210;
constexpr int32_t LiveValueX = 100;
constexpr int32_t LiveBox = 140;
constexpr int32_t LiveBarWidth = 30;
// Offsets from the left edge of the square, not of the screen. With bars 30 wide, Z covers 170 to
// 199 and the gyro bars start at 220, 255 and 290, which leaves 5 pixels between them.
constexpr int32_t LiveBarX[] = {170, 220, 255, 290};
constexpr const char* LiveBarLabels[] = {"Z", "dX", "dY", "dZ"};
constexpr const char* AngleLabels[] = {"Alpha:", "Beta:", "Gamma:"};
constexpr int AngleWidth = 7;
constexpr int AccelWidth = 7;
constexpr int GestureWidth = 2;
constexpr int32_t Thousandths = 1000;

// A bar whose value times its size stays within this draws only its centre.
constexpr int32_t BarDeadProduct = 7998;
constexpr int32_t MarkerSquare = 7;
constexpr int32_t MarkerCross = 15;
constexpr int32_t MarkerDot = 3;
constexpr int32_t MarkerRadius = 5;

// Ranges of the model file's fields.
constexpr FieldRange FilterRange = fieldRange(AccelFields, "Filter");
constexpr FieldRange RateRange = fieldRange(AccelFields, "Rate");
constexpr FieldRange DeadZoneRange = fieldRange(AccelFields, "DeadZ");
constexpr FieldRange NeutralRange = fieldRange(AccelFields, "NeutrZ");

// Binds the three boxes of a row to one setting of the three axes (by name:
// the record is packed).
template <class Get, class Set> void bindAxes(Intbox* const* boxes, Model& model, Get get, Set set)
{
    // The lambdas capture axis by value, so each box keeps its own axis after the loop has ended.
    // All three box pointers must be set before this runs.
    for (int axis = 0; axis < AccelerometerForm::Axes; ++axis) {
        bindModelField(
            *boxes[axis], model,
            [axis, get](const Model& m) { return int32_t(get(m.accelerometer.axes[axis])); },
            [axis, set](Model& m, int32_t v) { set(m.accelerometer.axes[axis], v); });
    }
}

// The marker of a position: a square, a cross, a dot and a filled circle.
void paintMarker(const Canvas& canvas, int32_t x, int32_t y)
{
    // The background square goes first, since it wipes the guide lines under the marker and would
    // wipe the cross if drawn later. The arms of the cross reach 7 pixels from the centre, 2
    // beyond the circle's radius, so they stay visible around it.
    drawColor = themeColor(ColourBackground);
    canvas.fillRect(x - MarkerSquare / 2, y - MarkerSquare / 2, MarkerSquare, MarkerSquare);
    drawColor = themeColor(ColourFocus);
    canvas.drawHLine(x - MarkerCross / 2, x + MarkerCross / 2, y);
    canvas.drawVLine(y - MarkerCross / 2, y + MarkerCross / 2, x);
    canvas.fillRect(x - MarkerDot / 2, y - MarkerDot / 2, MarkerDot, MarkerDot);
    canvas.fillCircle(x, y, MarkerRadius);
}

// A centre-zero bar: outline, centre line and the fill from the centre.
void paintBar(const Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value,
              bool vertical)
{
    drawColor = themeColor(ColourForeground);
    canvas.drawRect(x, y, w, h);
    drawColor = themeColor(ColourFocus);
    const int32_t size = vertical ? h : w;
    if (vertical)
        canvas.drawHLine(x, x + w - 1, y + h / 2);
    else
        canvas.drawVLine(y, y + h - 1, x + w / 2);
    // The fill is value * size / 8000 pixels long, so products up to 7998 give less than one
    // pixel. For a size of 140, a value of 57 gives 7980 and stops here, while 58 gives 8120 and
    // draws one pixel.
    if (std::abs(value * size) <= BarDeadProduct)
        return;
    const int32_t length = AccelerometerForm::scaled(value, size / 2);
    if (vertical) {
        // Screen y grows downwards, so a positive value starts above the centre and fills down to
        // it, and a negative one starts at the centre. In a bar 140 high, 2000 gives a length of
        // 35 and a top at y + 35.
        const int32_t top = length > 0 ? y + h / 2 - length : y + h / 2;
        canvas.fillRect(x, top, w, std::abs(length));
    } else {
        // A negative length is added, which moves the start left of the centre; the fill then runs
        // back to the centre line.
        const int32_t left = length > 0 ? x + w / 2 : x + w / 2 + length;
        canvas.fillRect(left, y, std::abs(length), h);
    }
}

// Leaves drawColor at the foreground colour, so a caller that draws in another colour next has to
// set it again.
void drawLabel(const Canvas& canvas, int32_t x, int32_t y, const char* text)
{
    drawColor = themeColor(ColourForeground);
    canvas.drawText(x, y, text, fontForRole(0));
}

} // namespace

AccelerometerForm::AccelerometerForm() : model_(appConfig().model)
{
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::Accelerometer));
    softKeys[KeyLive].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[KeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // Both unit texts are filled before the rows are built, because the boxes are handed the
    // addresses of these members. They therefore have to stay members and not become locals of the
    // constructor.
    percent_ = appLocale().text(TextId::Percent);
    degrees_ = appLocale().text(TextId::Degrees);

    addHeading(TextId::Filtering);
    addAxisRow(filterBoxes, FilterRange, nullptr);
    bindAxes(
        filterBoxes, model_, [](const AccelAxisSettings& a) { return a.filter; },
        [](AccelAxisSettings& a, int32_t v) { a.filter = uint8_t(v); });
    addChild(new Spacer(-1, SectionGap));
    addHeading(TextId::Sensitivity);
    addAxisRow(rateBoxes, RateRange, &percent_);
    bindAxes(
        rateBoxes, model_, [](const AccelAxisSettings& a) { return a.rate; },
        [](AccelAxisSettings& a, int32_t v) { a.rate = uint16_t(v); });
    addChild(new Spacer(-1, SectionGap));
    addHeading(TextId::DeadZone);
    addAxisRow(deadZoneBoxes, DeadZoneRange, &percent_);
    bindAxes(
        deadZoneBoxes, model_, [](const AccelAxisSettings& a) { return a.deadZone; },
        [](AccelAxisSettings& a, int32_t v) { a.deadZone = uint8_t(v); });
    addChild(new Spacer(-1, SectionGap));

    Row* pitch = new Row();
    pitch->addChild(
        new Lbel(appLocale().text(TextId::PitchOffset).c_str(), 0, LabelPadding, fontForRole(0)),
        -1);
    pitchOffsetBox =
        new Intbox(NeutralRange.low, NeutralRange.high, 0, 1, 3, &degrees_, fontForRole(0));
    pitch->addChild(pitchOffsetBox, -1);
    addChild(pitch);
    // The pitch offset applies to y; the other two neutral values stay 0.
    bindModelField(
        *pitchOffsetBox, model_,
        [](const Model& m) { return int32_t(m.accelerometer.axes[0].neutralZone); },
        [](Model& m, int32_t degrees) {
            // Every change of the offset also clears the two other neutral values, so values left
            // there by an earlier model file go away with the first edit. The narrowing to int8_t
            // relies on the limits the box was given from NeutralRange.
            m.accelerometer.axes[0].neutralZone = int8_t(degrees);
            m.accelerometer.axes[1].neutralZone = 0;
            m.accelerometer.axes[2].neutralZone = 0;
        });
}

void AccelerometerForm::addHeading(TextId text)
{
    Row* row = new Row();
    row->addChild(new Lbel(appLocale().text(text).c_str(), 0, LabelPadding, fontForRole(1)), -1);
    row->addChild(new Lbel(AxesNote, 1, LabelPadding, fontForRole(0)), -1);
    // The row holds only text, so it is disabled as a whole.
    row->setDisabled(true);
    addChild(row);
}

// Stores the new boxes in the caller's array as well as in the row: the row shows them, and
// bindAxes finds them through the array. They hold no model value until they are bound.
void AccelerometerForm::addAxisRow(Intbox** boxes, FieldRange range, String* unit)
{
    Row* row = new Row();
    for (int axis = 0; axis < Axes; ++axis) {
        boxes[axis] = new Intbox(range.low, range.high, 0, 1, 3, unit, fontForRole(0));
        row->addChild(boxes[axis], BoxColumn);
    }
    addChild(row);
}

// Limits the value before multiplying, which keeps the product small and the result within
// halfSize. With a halfSize of 70, 5000 is cut to 4000 and gives 70, and -2000 gives -35. The
// division truncates towards zero, so positive and negative values behave alike.
int32_t AccelerometerForm::scaled(int32_t value, int32_t halfSize)
{
    const int32_t limited = std::clamp(value, -FullScale, FullScale);
    return limited * halfSize / FullScale;
}

void AccelerometerForm::setLiveView(bool on)
{
    liveView_ = on;
    // The live view is painted straight onto the form's canvas, so every child is hidden while it
    // is on and shown again afterwards.
    for (int i = 0; i < childCount(); ++i)
        childAt(i)->setVisible(!on);
    softKeys[KeyLive].kind = on ? SoftKey::IconOn : SoftKey::IconKey;
}

bool AccelerometerForm::handleEvent(int event, int repeat)
{
    // The widgets see the event first, then the closing keys; the view switches only on a KEY_1
    // that neither has used.
    if (Form::handleEvent(event, repeat) || closeOnOkOrEsc(event))
        return true;
    if (event != KEY_1)
        return false;
    setLiveView(!liveView_);
    return true;
}

void AccelerometerForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    // The panel is filled first because everything else is drawn on top of it, and the fill also
    // removes the previous values.
    canvas.fillRoundRect(at.x, at.y, canvas.width(), canvas.height(), Frame::BoxRadius);
    if (liveView_) {
        paintLiveTexts(canvas);
        paintLivePicture(canvas);
        return;
    }
    Canvas rows(&canvas);
    // The rows get a canvas narrower by PictureWidth, so that they leave the right part to the
    // picture.
    rows.setRect(0, 0, canvas.width() - PictureWidth, canvas.height());
    paint(rows, false);
    paintSettingsPicture(canvas);
}

void AccelerometerForm::paintSettingsPicture(const Canvas& canvas)
{
    float out[Axes] = {};
    {
        // The three outputs are copied as one set while the ModelEdit exists; the inner block ends
        // it before the slower drawing starts.
        const ModelEdit read(model_);
        std::copy(std::begin(model_.accelerometer.mix.out), std::end(model_.accelerometer.mix.out),
                  out);
    }
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t font = fontForRole(0);
    const int32_t labelWidth = textWidth(font, "GY");
    // The label's width is taken off the side and added to the left edge, so the right edge stays
    // put whatever the font: 143 + 6 = 149 pixels into the 168 of the picture.
    const int32_t side = SquareBase - labelWidth;
    const int32_t left = at.x + canvas.width() - PictureWidth + labelWidth + PictureGap;
    const int32_t top = at.y + PictureGap;
    drawLabel(canvas, left - labelWidth - PictureGap / 2, top, "GY");
    drawColor = themeColor(ColourForeground);
    canvas.drawRect(left, top, side, side);
    drawColor = themeColor(ColourFocus);
    canvas.drawHLine(left, left + side - 1, top + side / 2);
    canvas.drawVLine(top, top + side - 1, left + side / 2);
    // The y part is subtracted because a positive output has to move the marker up. An x output of
    // 40 degrees becomes 2000, which is half way from the centre to the right edge.
    paintMarker(canvas, left + side / 2 + scaled(int32_t(out[0] * OutputToScale), side / 2),
                top + side / 2 - scaled(int32_t(out[1] * OutputToScale), side / 2));
    drawLabel(canvas, left + side - textWidth(font, "GX"), top + side + 1, "GX");

    // One font height is left free under the square for the GX label, which is drawn there.
    const int32_t barTop = top + side + fontHeight(font) + PictureGap;
    paintBar(canvas, left, barTop, side, HeadingBarHeight, int32_t(out[2] * HeadingToScale), false);
    drawLabel(canvas, left - textWidth(font, "GZ") - PictureGap / 2, barTop, "GZ");
}

void AccelerometerForm::paintLiveTexts(const Canvas& canvas)
{
    float angles[Axes] = {};
    float raw[Axes] = {};
    float compensated[Axes] = {};
    int gesture = 0;
    {
        // Angles, accelerations and shake state are gathered in one block, so the three lines show
        // values read together, and the text is built after the ModelEdit has ended.
        const ModelEdit read(model_);
        const AttitudeFilter& filter = attitudeFilter();
        filter.eulerDegrees(&angles[0], &angles[1], &angles[2]);
        for (int axis = 0; axis < Axes; ++axis)
            raw[axis] = float(accelAxisValue(axis));
        filter.addGravity(compensated, raw);
        gesture = model_.accelerometer.mix.gestureState;
    }
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t font = fontForRole(0);
    const int32_t lineHeight = fontHeight(font);
    for (int axis = 0; axis < Axes; ++axis) {
        const int32_t y = at.y + LiveTextY + axis * lineHeight;
        drawLabel(canvas, at.x + LiveTextX, y, AngleLabels[axis]);
        String line;
        line.appendFloat(angles[axis], 2, AngleWidth);
        line.append(degrees_);
        // The value is turned into thousandths of GravityUnits and printed with three decimals: a
        // reading of 1.25 times GravityUnits becomes 1250 and shows as 1.250.
        line.appendFixed(
            int32_t(compensated[axis] / AttitudeFilter::GravityUnits * float(Thousandths)), 3,
            AccelWidth);
        // The shake state belongs to no axis, so it appears once, at the end of the last line; the
        // extra character of width separates it from the number before.
        if (axis == Axes - 1)
            line.appendFixed(gesture, 0, GestureWidth + 1);
        drawLabel(canvas, at.x + LiveValueX, y, line.c_str());
    }
}

void AccelerometerForm::paintLivePicture(const Canvas& canvas)
{
    int32_t accel[Axes] = {};
    int32_t gyro[Axes] = {};
    for (int axis = 0; axis < Axes; ++axis) {
        // Raw readings go to scaled() without a factor, unlike the outputs in degrees of the
        // settings picture; anything beyond +-4000 stops at the edge.
        accel[axis] = accelAxisValue(axis);
        gyro[axis] = gyroAxisValue(axis);
    }
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t font = fontForRole(0);
    const int32_t top = at.y + fontHeight(font) - fontAscent(fontForRole(1)) + PictureGap - 1;
    const int32_t left = at.x + 2 * LiveTextX + 10 + textWidth(font, "Y");
    drawLabel(canvas, at.x + 2 * LiveTextX, at.y + LiveTextX, "Y");
    drawColor = themeColor(ColourForeground);
    canvas.drawRect(left, top, LiveBox, LiveBox);
    drawColor = themeColor(ColourFocus);
    canvas.drawHLine(left, left + LiveBox - 1, top + LiveBox / 2);
    canvas.drawVLine(top, top + LiveBox - 1, left + LiveBox / 2);
    paintMarker(canvas, left + LiveBox / 2 + scaled(accel[0], LiveBox / 2),
                top + LiveBox / 2 - scaled(accel[1], LiveBox / 2));
    drawLabel(canvas, left + LiveBox - textWidth(font, "X"), top + LiveBox + 1, "X");

    // The order must match LiveBarLabels and LiveBarX, as one index runs through all three. The
    // first two accelerations are left out because the marker shows them.
    const int32_t values[] = {accel[2], gyro[0], gyro[1], gyro[2]};
    for (int i = 0; i < 4; ++i) {
        const int32_t x = left + LiveBarX[i];
        paintBar(canvas, x, top, LiveBarWidth, LiveBox, values[i], true);
        // Half of the width left over goes before the text, which centres the label under its bar.
        drawLabel(canvas, x + (LiveBarWidth - textWidth(font, LiveBarLabels[i])) / 2,
                  top + LiveBox + 1, LiveBarLabels[i]);
    }
}
