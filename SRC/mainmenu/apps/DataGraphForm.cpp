#include "mainmenu/apps/DataGraphForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int StepToastSeconds = 1;
constexpr int FineStep = 1;
constexpr int CoarseStep = 10;
constexpr int32_t MsPerSecond = 1000;

// 60 -> 120 -> 240 -> 480 -> 600; 5 -> 7 -> 15 -> 30.
int32_t widerWindow(int32_t width)
{
    if (width <= 6)
        return 7;
    if (width <= 14)
        return 15;
    return std::min(2 * width, DataGraphForm::MaxWidth);
}

// 600 -> 480 -> 240 -> ... -> 30 -> 15 -> 7 -> 5.
int32_t narrowerWindow(int32_t width)
{
    if (width == DataGraphForm::MaxWidth)
        return 480;
    if (width >= 16)
        return width / 2;
    if (width >= 8)
        return 7;
    return DataGraphForm::MinWidth;
}

} // namespace

DataGraphForm::DataGraphForm(const DataGraphRequest& request)
    : path_(request.path), reader_(request.reader), stepKeyText_("1/2/3")
{
    lines_.end = 1;
    for (int s = 0; s < SeriesCount; ++s) {
        TelemetrySample* item = path_ && reader_ ? request.series[s] : nullptr;
        series_[s] = item;
        if (item)
            item->values.clearValues(item->item);
    }
    axisSeries_ = 0;
    while (axisSeries_ < SeriesCount - 1 && !series_[axisSeries_])
        ++axisSeries_;
    if (!series_[axisSeries_])
        axisSeries_ = 0;
    selected_ = axisSeries_;
    setTitle(&appLocale().text(TextId::DisplayGraph));
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Backward));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Forward));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::ZoomOut));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::ZoomIn));
    softKeys[4].setText(SoftKey::TextKey, &stepKeyText_);
    reload(selected_);
    updateSoftKeys();
}

void DataGraphForm::loadSeries(TelemetrySample* item, SeriesPoint* points, int* count)
{
    lineBufferReset(&lines_);
    lines_.end = 0;
    *count = PointsPerSeries;
    reader_->readSeries(path_->c_str(), points, count, static_cast<uint32_t>(start_) * MsPerSecond,
                        static_cast<uint32_t>(start_ + width_) * MsPerSecond, item, &lines_,
                        &marks_);
    const int choice = item->item.unitIndex;
    if (choice == 0)
        return;
    const int kind = telemetryUnitKind(item->item);
    for (int i = 0; i < *count; ++i)
        points[i].value = convertUnitValue(points[i].value, kind, choice);
}

void DataGraphForm::reload(int k)
{
    const uint32_t time = cursor_ >= 0 && cursor_ < counts_[k] ? points_[k][cursor_].time : 0;
    if (k == selected_) {
        for (int s = 0; s < SeriesCount; ++s) {
            if (series_[s])
                loadSeries(series_[s], points_[s], &counts_[s]);
        }
    }
    const SeriesPoint* points = points_[selected_];
    cursor_ = 0;
    for (int i = 0; i + 1 < counts_[selected_]; ++i) {
        if (points[i].time <= time && time <= points[i + 1].time) {
            cursor_ = time - points[i].time < points[i + 1].time - time ? i : i + 1;
            break;
        }
    }
}

void DataGraphForm::updateSoftKeys()
{
    const auto kind = [](bool usable) { return usable ? SoftKey::IconKey : SoftKey::IconDisabled; };
    const bool anyPoints = counts_[0] > 0 || counts_[1] > 0 || counts_[2] > 0;
    softKeys[0].kind = kind(start_ != 0);
    softKeys[1].kind = kind(anyPoints);
    softKeys[2].kind = kind(width_ < MaxWidth);
    softKeys[3].kind = kind(width_ >= 6);
}

void DataGraphForm::stop()
{
    screenManager().setWaitRelease();
}

bool DataGraphForm::moveWindow(int32_t newStart)
{
    if (newStart == start_) {
        stop();
        return false;
    }
    start_ = newStart;
    reload(selected_);
    return true;
}

bool DataGraphForm::zoom(int32_t newWidth, bool keepCursorCentred)
{
    if (newWidth == width_) {
        stop();
        return false;
    }
    width_ = newWidth;
    if (keepCursorCentred && cursor_ != 0 && cursor_ < counts_[axisSeries_]) {
        const int32_t cursorSeconds =
            static_cast<int32_t>(points_[axisSeries_][cursor_].time / MsPerSecond);
        start_ = std::max(cursorSeconds - width_ / 2, 0);
    }
    reload(selected_);
    return true;
}

bool DataGraphForm::moveCursor(bool forward)
{
    const int step = stepOfTen_ ? CoarseStep : FineStep;
    const int count = counts_[selected_];
    if (forward) {
        if (cursor_ < count - (step == FineStep ? 2 : 11)) {
            cursor_ += step;
            return true;
        }
        if (count <= 0) {
            stop();
            return true;
        }
        start_ += width_ / 2;
    } else {
        if (cursor_ > step) {
            cursor_ -= step;
            return true;
        }
        const int32_t newStart = std::max(start_ - width_ / 2, 0);
        if (newStart == start_) {
            stop();
            cursor_ = 0;
            return true;
        }
        start_ = newStart;
    }
    reload(selected_);
    cursorArmed_ = false;
    return true;
}

bool DataGraphForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        if (moveWindow(std::max(start_ - width_, 0)))
            cursor_ = 0;
        break;
    case KEY_2:
        if (counts_[axisSeries_] <= 0)
            stop();
        else if (moveWindow(start_ + width_))
            cursor_ = 0;
        break;
    case KEY_3:
        zoom(widerWindow(width_), false);
        break;
    case KEY_4:
        zoom(narrowerWindow(width_), true);
        break;
    case KEY_5: {
        const int previous = selected_;
        for (int i = 1; i < SeriesCount; ++i) {
            const int s = (previous + i) % SeriesCount;
            if (series_[s]) {
                selected_ = s;
                break;
            }
        }
        reload(previous);
        break;
    }
    case KEY_ESC:
        closeForm();
        return true;
    case KEY_ENTER:
    case KEY_MENU:
        stepOfTen_ = !stepOfTen_;
        setToastText(stepOfTen_ ? "x10" : "x1", StepToastSeconds);
        stop(); // one toggle per press: the held key's repeats never arrive
        return true;
    case KEY_UP:
    case KEY_DOWN:
        if (!cursorArmed_)
            return false;
        moveCursor(event == KEY_UP);
        break;
    default:
        return false;
    }
    updateSoftKeys();
    return true;
}
