#pragma once

#include "graphics/Renderer.h"
#include "gui/FormComponent.h"

#include <cstdint>

class Canvas;

// The servo balancer: a channel's 13-point correction curve (-10.0..+10.0 %
// of full travel, in tenths of a percent) placed at the inputs -150 %,
// -125 %, ..., +150 %, drawn as a smooth line over the input range with a
// marker at the channel's current input.
//
// Enter starts point-edit mode at the first point; Enter and Esc then walk
// the points, Up and Down move the selected one (Menu toggles coarse
// steps), F2 toggles the auto mode, F3 clears the point (held: every
// point). In auto mode the selection follows the input and a moved point
// drags its four neighbours on each side with it, each by 0.8 / k^3 of the
// move; Enter or Esc leaves the mode. notifyHandler fires after every
// change of the points.
class ServoBalancerCurve : public FormComponent
{
public:
    static constexpr int Points = 13;
    static constexpr int CentrePoint = 6;
    static constexpr int32_t PointSpacing = 1000; // control units between points
    static constexpr float PointLimit = 100.0f;
    static constexpr int32_t Height = 100;

    // No point selected, auto mode on, fine steps, padding 10, enabled.
    explicit ServoBalancerCurve(int32_t font);

    // --- Virtual operations ---
    int32_t preferredHeight() override;
    // Plot, curve, input marker, points and the input scale.
    void paint(Canvas& canvas, bool highlighted) override;
    bool handleEvent(int event, int repeat) override;

    // Loads the points; a selection beyond the points ends point-edit mode.
    // Notifies.
    void setPoints(const int8_t points[Points]);
    // The points rounded to whole tenths (halves away from zero).
    void getPoints(int8_t points[Points]) const;
    // The channel's input (control units): moves the marker, recomputes the
    // interpolated value and, in auto mode, selects the nearest point.
    void setInput(int16_t x);
    // Moves the selected point by `delta` (auto mode: with its neighbours);
    // notifies when it changed.
    void adjustPoint(float delta);

    // The curve at input x (control units), in the points' unit x 40.
    float curveAt(int32_t x) const;

    bool isPointEditing() const { return selected_ >= 0; }
    int16_t selectedPoint() const { return selected_; }
    bool autoMode() const { return autoMode_ != 0; }
    bool coarseStep() const { return coarse_ != 0; }
    float point(int index) const { return points_[index]; }
    // The curve's value at the input, in the points' unit.
    int16_t interpolatedValue() const { return interpolated_; }
    int16_t markerHeight() const { return markerHeight_; }
    int16_t input() const { return input_; }

private:
    // Segment 0..11 holding x and the curve value there at position t.
    static int segmentOf(int32_t x);
    float segmentValue(int segment, float t, float scale) const;
    void selectPoint(int index);
    void leavePointEdit();
    void changed();
    void paintCurve(const Canvas& plot, int32_t plotWidth);
    void paintMarker(const Canvas& plot, int32_t plotWidth) const;
    void paintPoints(const Canvas& canvas, int32_t plotWidth) const;

    float points_[Points] = {};
    int16_t selected_ = -1;
    uint8_t autoMode_ = 1;
    uint8_t coarse_ = 0;
    uint8_t dirty_ = 1;
    int16_t input_ = 0;
    int16_t lastInput_ = 0;
    int16_t interpolated_ = 0;
    int16_t markerHeight_ = 40;
    int32_t font_;
    Renderer renderer_;
};
