#pragma once

#include "graphics/Renderer.h"
#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "mainmenu/apps/LogReader.h"
#include "platform/String.h"

#include <cstdint>

class GamePen;

// "Display graph": up to three values of a telemetry log drawn over a time
// window of 5 to 600 s, read again from the log at every window change (at
// most 128 points per series). F1/F2 move the window by its width, F3/F4
// zoom out and in, F5 selects the next series, the knob moves the cursor and
// scrolls by half a window at the ends. Enter or Menu toggle a step of ten
// points, once per press (the held key's repeats are dropped).
//
// The path, the reader and the items belong to the data analyzer, which
// keeps them while this screen is open; the items' minimum and maximum
// (cleared when the screen opens) set the value scales.
class DataGraphForm : public Form
{
public:
    static constexpr int SeriesCount = 3;
    static constexpr int PointsPerSeries = 128;
    static constexpr int MarkCapacity = 20;
    static constexpr int32_t InitialWidth = 60;
    static constexpr int32_t MinWidth = 5;
    static constexpr int32_t MaxWidth = 600;

    // Without a path or a reader no series is shown.
    explicit DataGraphForm(const DataGraphRequest& request);

    bool handleEvent(int event, int repeat) override;
    void paintForm(Canvas& canvas) override;

    // --- State (seconds, point indexes) ---
    int32_t windowStart() const { return start_; }
    int32_t windowWidth() const { return width_; }
    int32_t cursor() const { return cursor_; }
    int selectedSeries() const { return selected_; }
    int pointCount(int series) const { return counts_[series]; }
    const SeriesPoint& point(int series, int index) const { return points_[series][index]; }
    bool stepOfTen() const { return stepOfTen_; }

private:
    // Reads the window of one series, converted to the item's unit.
    void loadSeries(TelemetrySample* item, SeriesPoint* points, int* count);
    // After a change of series k: reads every series when k is the selected
    // one, then puts the cursor at the point nearest to k's cursor time.
    void reload(int k);
    void updateSoftKeys();
    bool moveWindow(int32_t newStart);
    bool zoom(int32_t newWidth, bool keepCursorCentred);
    bool moveCursor(bool forward);
    void stop();

    void paintSeries(const GamePen& pen, Canvas& canvas, int s, int32_t canvasWidth,
                     int32_t& labelEdge);
    void paintScale(const GamePen& pen, const TelemetrySample& item, float top, float bottom);
    void paintPoints(const GamePen& pen, Canvas& canvas, int s, float bottom, float range,
                     int32_t labelEdge);
    void paintCursor(const GamePen& pen, int s, float x, int32_t labelEdge);
    void paintMarks(const GamePen& pen, int s, int32_t canvasWidth);
    void paintTimeAxis(const GamePen& pen);
    float pointX(uint32_t time, uint32_t firstTime) const;

    const String* path_;
    LogReader* reader_;
    TelemetrySample* series_[SeriesCount] = {};
    int32_t start_ = 0;
    int32_t width_ = InitialWidth;
    LineBuffer lines_{};
    int counts_[SeriesCount] = {};
    SeriesPoint points_[SeriesCount][PointsPerSeries] = {};
    int axisSeries_ = 0;
    LogMarks marks_{MarkCapacity, true};
    String stepKeyText_;
    int32_t cursor_ = 0;
    int selected_ = 0;
    bool stepOfTen_ = false;
    bool cursorArmed_ = false;
    Renderer renderer_;
};
