#pragma once

#include "gui/FormComponent.h"

#include <cstdint>
#include <memory>

class Canvas;
class Renderer;

// The curve editor: a 151 x 151 graph with axes, the curve (straight
// segments or a smooth spline), up to 9 points, a live marker of the
// current input and output, and the selected point's number and values.
//
// Curve types 0..11 (see applyType): 0 "Standard" (slope 1 shifted by the
// point's y), 1 "Constant", 2..4 three-point shapes, 5..7 four-point
// shapes, 8..11 free curves of 3, 5, 7 and 9 points. Points are percent
// values x, y in -128..127 (y up to +-125 while editing).
//
// Enter selects the next point (and drops the selection after the last),
// Esc the previous one; with a point selected F1/F2 move an inner point's x
// between its neighbours, F3/F4 and the rotary keys move its y, Menu
// switches coarse steps. Every move is kept as the saved edit (so a type
// change and back restores it) and reported through notifyHandler.
class Curvebox : public FormComponent
{
public:
    static constexpr int MaxPoints = 9;
    static constexpr int32_t GraphSize = 150; // the graph spans 0..150 pixels
    static constexpr int32_t PreferredHeight = 190;
    static constexpr int8_t YLimit = 125;

    enum CurveFlag : uint8_t
    {
        CoarseSteps = 0x01,
        PercentDisplay = 0x02, // values shown as 0..100 %
        Smooth = 0x04,         // spline through the points
        RebuildOutline = 0x08, // the renderer's point list is out of date
    };

    // Padding 10, enabled; "Standard" with one point at (0, 0), range
    // -100..100, no selection, marker at the centre.
    explicit Curvebox(int32_t font);
    ~Curvebox() override;

    // --- Virtual operations ---
    // 190.
    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;
    // Off drops the selection before the focus goes.
    bool setFocus(bool on) override;
    bool handleEvent(int event, int repeat) override;

    // Switches to the type when it differs from the current one (with the
    // type's default points when `withDefaults`).
    void setCurveType(int32_t type, bool withDefaults);
    // Takes the type and the points as the current curve and the saved edit;
    // drops a selection beyond the new point count; notifies.
    void setPoints(int32_t type, const int8_t* x, const int8_t* y);
    // The type and curvePointCount values of each array.
    void getPoints(int32_t* type, int8_t* x, int8_t* y) const;
    // The marker at control values (-4000..4000) of input and output.
    void setMarker(int32_t input, int32_t output);
    void setEditMode(bool smooth);
    void setPercentDisplay(bool percent);
    // The x range of the curve (default -100..100).
    void setRange(int16_t min, int16_t max);

    // Points of a curve type: 1, 1, 3, 3, 3, 4, 4, 4, 3, 5, 7, 9, 3 for
    // types 0..12; 0 above.
    static int8_t pointCountOf(int32_t type);

    // --- Record ---
    std::unique_ptr<Renderer> curveRenderer;
    int8_t curvePointCount = 0;
    int32_t curveType = 12;
    int8_t curveX[MaxPoints] = {};
    int8_t curveY[MaxPoints] = {};
    int32_t savedType = 0;
    int8_t savedX[MaxPoints] = {};
    int8_t savedY[MaxPoints] = {};
    int16_t markerX = GraphSize / 2;
    int16_t markerY = GraphSize / 2;
    int16_t xRangeMin = -100;
    int16_t xRangeMax = 100;
    int32_t font;
    int16_t selectedPoint = -1;
    uint8_t curveFlags = RebuildOutline;

private:
    void applyType(int32_t type, bool withDefaults);
    // x evenly spaced over the range for curvePointCount points.
    void spaceEvenly();
    void saveEdit();
    void dropSelection();
    // A key that moves the selected point: applies it, saves, notifies.
    bool movePoint(int event, int step);
    // Graph pixels of a curve point.
    float pixelX(float x) const;
    float pixelY(float y) const;
    void rebuildOutline();
    void paintCurve(const Canvas& graph);
    void paintMarker(const Canvas& graph) const;
    void paintPoints(const Canvas& canvas) const;
    void paintTexts(const Canvas& canvas) const;
};
