#pragma once

#include "graphics/Rasterizer.h"
#include "graphics/RenderBuffer.h"
#include "graphics/RendererGeometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Canvas;
class ImageData;

// Anti-aliased filled polygons and stroked polylines from lists of
// floating-point points, drawn in one colour with a global opacity into the
// display (through a Canvas) or into a 24- or 32-bit image.
//
// Coordinates are target pixels: for a canvas the origin is the top-left
// corner of its clip rectangle, for an image its top-left pixel. Points that
// are not finite are dropped; coordinates are clamped to +-16383 pixels
// before they are converted to the rasterizer's 1/256-pixel fixed point.
//
// The outline is kept between renderings: a polyline whose points and width
// equal those it was built from, or a polygon whose points do (without a clip
// box), is drawn again from the cells already built, also when the points
// were reset and added again. Other points, a changed clip box, a switch
// between polygon and polyline or another width rebuild it. The runs of the
// last sweep onto a canvas are kept too and drawn again while the outline
// and the canvas area stay: a frame that repeats its drawing repeats no
// rasterizing. rasterizer() drops the kept runs (its fill rule and gamma
// change them); change the outline only through the renderer.
//
// Buffers: the point lists use the C runtime (at most 256 points, and the
// stroke's two sides three times as many, so no join is dropped); the
// row table, cells and scanline come from the firmware heap. When one of
// those cannot be allocated, nothing is drawn (and the next rendering builds
// the outline again). The kept runs use the C runtime.
//
// Firmware thread only.
class Renderer
{
public:
    static constexpr uint16_t MaxPoints = 256;

    // No target: draws nothing until init() or attachCanvas().
    Renderer();
    // Bound to the canvas at once (see attachCanvas()).
    explicit Renderer(const Canvas& canvas);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Back to the constructed state, then targets the image (24 or 32 bits;
    // null for a canvas). `imageReference` is the Lua binding's reference
    // that keeps the image alive (0 for none); it is only stored.
    void init(ImageData* target, int32_t imageReference);
    // Draws into the canvas's clip rectangle of the display (through the
    // display's blendSpan, so repeated frames stay logged); nothing when the
    // renderer has a target image. Call it before every rendering.
    void attachCanvas(const Canvas& canvas);

    // Opacity 0..1 (below 0 is 0, above 1 is 1, NaN is 0).
    void setAlpha(float opacity);
    // Polygons are clipped to the box (target pixels) before rasterizing.
    void setClipping(float x, float y, float width, float height);
    void resetClipping();

    // Empties the points.
    void reset();
    // Frees what the outline keeps on the firmware heap (cells, scanline);
    // the next rendering builds it again. Points and clip box stay.
    void releaseOutline();
    // Bytes the point lists and the kept runs hold on the C runtime heap.
    std::size_t runtimeHeapBytes() const;
    // Appends a point; the 257th and later points, points that are not
    // finite and points for which the list cannot grow are dropped.
    void addPoint(float x, float y);

    // Fills the closed polygon through the points (at least two). With
    // clipping on, the point list is replaced by the clipped polygon.
    void renderPolygon(uint32_t colour);
    // Strokes the open polyline through the points (at least two) with butt
    // caps and bevel joins. The clip box does not apply.
    void renderPolyline(float width, uint32_t colour);

    // The colour is 0xAABBGGRR; its alpha byte is ignored (the opacity
    // replaces it).

    const RenderPointList& points() const { return points_; }
    ImageData* targetImage() const { return target_; }
    int32_t imageReference() const { return imageReference_; }
    float opacity() const { return opacity_; }
    bool isClipping() const { return clipping_; }
    // For hit tests and gamma changes.
    Rasterizer& rasterizer()
    {
        sweptValid_ = false;
        return rasterizer_;
    }

private:
    // Most points of one side of a stroke's outline: three a join.
    static constexpr uint16_t SidePoints = 3 * MaxPoints;

    enum class Outline : uint8_t
    {
        Polygon,
        Stroke,
    };

    void clearState();
    // Whether the rasterizer holds a complete outline of the current points
    // as `kind`.
    bool outlineBuiltFrom(Outline kind) const;
    // Rebuilds the rasterizer's outline as one closed contour: the points of
    // `forward` in order, then those of `backward` (if any) from last to
    // first. The current points become the ones it was built from.
    void buildOutline(const RenderPointList& forward, const RenderPointList* backward);
    void renderSpans(uint32_t colour);
    // Sweeps onto the canvas area, keeping the runs, unless the kept runs
    // are those of this sweep; then draws the kept runs in the colour.
    void renderCanvasSpans(SpanColour colour);
    // Views the target image's current pixels (24 and 32 bits only; any
    // other depth leaves the buffer empty).
    void attachTargetImage();

    // The part of the display a canvas target covers, in screen pixels.
    struct ScreenArea
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;

        bool operator==(const ScreenArea&) const = default;
    };

    ImageData* target_ = nullptr;
    int32_t imageReference_ = 0;
    // The target image's pixels.
    RenderBuffer buffer_;
    ScreenArea canvasArea_;
    Rasterizer rasterizer_;
    RenderPointList points_{MaxPoints};
    RenderPointList firstSide_{SidePoints};
    RenderPointList secondSide_{SidePoints};
    // The points the outline was built from (after clipping), whether it is
    // there, and as what (a stroke of strokeWidth_, or a polygon).
    RenderPointList builtPoints_{MaxPoints};
    bool outlineBuilt_ = false;
    // Points or the clip box changed since the last polyline: a clipped
    // polygon is built again (the clip replaces the points).
    bool changed_ = false;
    Outline outline_ = Outline::Polygon;
    float strokeWidth_ = 0.0f;
    // The runs of the last sweep onto a canvas, as the display's
    // blendSpans takes them; valid for the outline and the area they were
    // swept with, until rasterizer() is called.
    std::vector<uint8_t> sweptRuns_;
    bool sweptValid_ = false;
    ScreenArea sweptArea_;
    float opacity_ = 1.0f;
    ClipBox clipBox_{};
    bool clipping_ = false;
};
