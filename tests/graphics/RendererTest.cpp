/*
 * Draws polygons and polylines through a renderer and checks the resulting pixels, mostly single
 * red-channel values worked out by hand. The fixture owns a root canvas and a display driver. A
 * test gives the canvas to a renderer, adds points, calls a render method and reads the driver's
 * back buffer. Points stay in the renderer after a draw, so a test that wants a new shape calls
 * reset first, and one that wants a repeat just renders again. The later tests cover image
 * targets, canvas clipping and an exhausted firmware heap, and a full scene is compared with a
 * golden image.
 */
#include "graphics/Renderer.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFile.h"
#include "graphics/LcdBridge.h"
#include "platform/FirmwareHeap.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Colours hold red in the low byte, then green, then blue, so 0x000000FF is pure red.
constexpr uint32_t White = 0x00FFFFFF;
// Full coverage weighs 255 x 255 = 65025, not 65536, so white over black gives 65025 x 255 >> 16 =
// 253 and never quite reaches 255.
constexpr uint8_t Full = 253; // a fully covered opaque white pixel over black
constexpr float Pi = 3.14159265f;

// One channel blended towards `source` with weight coverage x opacity.
uint8_t blend(uint8_t old, uint8_t source, int32_t weight)
{
    // The sum is done in 32 bits and stays between the two channel values, because the weight is
    // at most 65025, below 65536. Half opacity over black, weight 255 x 127 = 32385, gives 8258175
    // >> 16 = 126. The shift rounds down, and expected values in the tests depend on that.
    return uint8_t((int32_t(old) * 65536 + weight * (int32_t(source) - old)) >> 16);
}

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Renderers take their row table and cells from the firmware heap, so it has to be ready
        // before a test creates one. The driver must exist too, since the pixels drawn through a
        // canvas end up in its back buffer.
        initFirmwareHeap();
        display_ = std::make_unique<DisplayDriver>();
    }

    // Red channel of a back-buffer pixel.
    uint8_t red(int x, int y) const { return pixel(x, y)[0]; }
    // Three bytes per pixel, red first, with rows Stride bytes apart. Coordinates are not checked,
    // so callers must stay on the screen.
    const uint8_t* pixel(int x, int y) const
    {
        return display_->backBuffer() + y * DisplayDriver::Stride + x * 3;
    }
    // Looks at the whole buffer, not just the pixels near the shape, so a stray pixel anywhere
    // fails the test.
    bool screenIsBlack() const
    {
        const uint8_t* p = display_->backBuffer();
        for (int i = 0; i < DisplayDriver::BufferSize; ++i)
            if (p[i] != 0)
                return false;
        return true;
    }
    void addPoints(Renderer& renderer, std::initializer_list<RenderPoint> points)
    {
        for (const RenderPoint& p : points)
            renderer.addPoint(p.x, p.y);
    }
    // Adds the corners in order around the square and does not repeat the first one, because a
    // polygon closes itself. The points are appended to those already in the renderer.
    void addSquare(Renderer& renderer, float x1, float y1, float x2, float y2)
    {
        addPoints(renderer, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
    }

    // Has no parent and sits at the screen's corner, so renderer coordinates are equal to
    // back-buffer coordinates in tests that bind to it.
    Canvas root_;
    std::unique_ptr<DisplayDriver> display_;
};

TEST_F(RendererTest, OnePointDrawsNothing)
{
    Renderer renderer(root_);
    renderer.addPoint(10, 10);
    renderer.renderPolygon(White);
    renderer.renderPolyline(5, White);
    EXPECT_TRUE(screenIsBlack());
}

TEST_F(RendererTest, StraightPolylineHasButtEnds)
{
    Renderer renderer(root_);
    addPoints(renderer, {{0, 10}, {100, 10}});
    renderer.renderPolyline(4, White);
    // Width 4 around y = 10 covers y from 8 to 12, which is exactly the pixel rows 8 to 11, so
    // there are no partly covered edges to allow for.
    for (int x = 0; x < 100; ++x) {
        for (int y = 8; y < 12; ++y)
            ASSERT_EQ(Full, red(x, y)) << x << "," << y;
        ASSERT_EQ(0, red(x, 7));
        ASSERT_EQ(0, red(x, 12));
    }
    // The line stops at x = 100, so column 100 stays black. A round or square cap would colour it.
    for (int y = 6; y < 14; ++y)
        EXPECT_EQ(0, red(100, y));
}

TEST_F(RendererTest, RightAngleJoinIsBevelledOutsideAndSharpInside)
{
    Renderer renderer(root_);
    // Width 10 puts the outer edges at y = 5 and x = 65 and the inner ones at y = 15 and x = 55.
    // The checks below sit on both sides of these edges.
    addPoints(renderer, {{10, 10}, {60, 10}, {60, 60}});
    renderer.renderPolyline(10, White);
    EXPECT_EQ(Full, red(59, 5));
    EXPECT_EQ(0, red(64, 5)); // cut off by the bevel from (60, 5) to (65, 10)
    // The bevel runs corner to corner through this pixel and covers half of it, so the test asks
    // only for a value between black and full.
    EXPECT_GT(red(64, 9), 0);
    EXPECT_LT(red(64, 9), Full);
    EXPECT_EQ(Full, red(54, 14));
    EXPECT_EQ(Full, red(55, 15));
    EXPECT_EQ(0, red(54, 15)); // inside the sharp inner corner at (55, 15)
    EXPECT_EQ(Full, red(64, 40));
    EXPECT_EQ(0, red(65, 40));
    EXPECT_EQ(0, red(54, 40));
    EXPECT_EQ(0, red(60, 60)); // butt end
}

TEST_F(RendererTest, PolygonIsClippedToTheBox)
{
    Renderer renderer(root_);
    renderer.setClipping(0, 0, 10, 10);
    // The triangle sticks out of the box on the left, on the right and at the bottom. Its top edge
    // at y = 5 lies inside, so row 4 must stay black.
    addPoints(renderer, {{-10, 5}, {20, 5}, {5, 20}});
    renderer.renderPolygon(White);
    ASSERT_GE(renderer.points().count(), 3);
    EXPECT_EQ(Renderer::MaxPoints, renderer.points().maximum());
    // Rendering with a clip box leaves the clipped outline in the renderer in place of the added
    // points, so the points themselves can be checked against the box.
    for (const RenderPoint& p : renderer.points()) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 10.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 10.0f);
    }
    EXPECT_EQ(Full, red(5, 7));
    EXPECT_EQ(0, red(5, 4));
    // The box spans 0 to 10, so the last pixel it can colour is 9. Column 10 and row 10 must stay
    // untouched.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(0, red(10, i));
        EXPECT_EQ(0, red(i, 10));
    }
}

TEST_F(RendererTest, ClippedAwayPolygonDrawsNothing)
{
    Renderer renderer(root_);
    renderer.setClipping(100, 100, 10, 10);
    // The square ends at 50 and the box starts at 100, so nothing remains to fill.
    addSquare(renderer, 0, 0, 50, 50);
    renderer.renderPolygon(White);
    EXPECT_TRUE(screenIsBlack());
    EXPECT_LT(renderer.points().count(), 2);
}

TEST_F(RendererTest, ClippedPolygonKeepsThePointMaximum)
{
    // A comb of 256 points crossing the box's top edge 128 times.
    Renderer renderer(root_);
    for (int i = 0; i < 128; ++i) {
        renderer.addPoint(float(2 * i), 0);
        renderer.addPoint(float(2 * i + 1), 50);
    }
    // The arguments are x, y, width and height. The 128 points at y = 0 lie above the top edge y =
    // 10, and cutting off each one leaves two crossing points. With the 128 points kept, that
    // would make 384, more than the maximum of 256, so clipping has to stop at the limit.
    renderer.setClipping(-1, 10, 300, 100);
    renderer.renderPolygon(White);
    EXPECT_EQ(Renderer::MaxPoints, renderer.points().maximum());
    EXPECT_LE(renderer.points().count(), Renderer::MaxPoints);
    // Row 9 is just above the box. An outline cut short at the limit must still not spill out of
    // it.
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(0, red(x, 9));
}

TEST_F(RendererTest, OpacityIsClampedAndNanDrawsNothing)
{
    struct Case
    {
        float opacity;
        uint8_t expected;
    };
    // Values above 1 act as 1, negative ones as 0, and NaN as 0 as well. Opacity 0.5 counts as 127
    // of 255, which gives 126 over black.
    for (const Case& c :
         {Case{1.5f, Full}, Case{-1.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
          Case{0.5f, blend(0, 255, 255 * 127)}}) {
        display_->clear(0);
        // A new renderer for each case keeps the opacity and points of the previous one out of the
        // result.
        Renderer renderer(root_);
        renderer.setAlpha(c.opacity);
        addSquare(renderer, 10, 10, 20, 20);
        renderer.renderPolygon(White);
        EXPECT_EQ(c.expected, red(15, 15)) << "opacity " << c.opacity;
    }
}

TEST_F(RendererTest, The257thPointIsIgnored)
{
    Renderer renderer(root_);
    for (int i = 0; i < 257; ++i)
        renderer.addPoint(float(i), 0);
    // The last accepted point is number 255, counted from 0. The extra one is dropped and must not
    // overwrite it.
    EXPECT_EQ(256, renderer.points().count());
    EXPECT_EQ(255.0f, renderer.points()[255].x);
}

TEST_F(RendererTest, RepeatedTranslucentStrokeIsDrawnAgainFromItsCells)
{
    Renderer renderer(root_);
    renderer.setAlpha(0.5f);
    addPoints(renderer, {{0, 10}, {100, 10}});
    renderer.renderPolyline(4, White);
    // The first stroke gives 126. The second blends over that, 126 x 65536 + 32385 x 129 >> 16 =
    // 189, so a reused outline must still be blended again.
    const uint8_t once = blend(0, 255, 255 * 127);
    EXPECT_EQ(once, red(50, 10));
    renderer.renderPolyline(4, White);
    EXPECT_EQ(blend(once, 255, 255 * 127), red(50, 10));
}

// A five-pointed star that crosses itself.
void addStar(Renderer& renderer)
{
    // Each step turns by 144 degrees and skips one corner, so the lines cross and the middle is
    // wound twice. The non-zero rule fills that middle, and the even-odd rule leaves it empty. The
    // first point is not repeated, so as a polyline the star stays open.
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) * 4 * Pi / 5;
        renderer.addPoint(60 + 40 * std::cos(a), 60 + 40 * std::sin(a));
    }
}

// A renderer that draws again after a change draws what a new renderer
// draws in the state after the change: its kept outline and runs follow
// every input they were made from.
TEST_F(RendererTest, DrawingAgainFollowsEveryChange)
{
    Canvas moved(&root_);
    // The offset of 30 and 20 makes a renderer that missed the new canvas draw in a visibly
    // different place.
    moved.setRect(30, 20, 200, 200);
    using Step = void (*)(Renderer&, const Canvas&);
    const Step polyline = [](Renderer& r, const Canvas&) { r.renderPolyline(3, White); };
    const Step polygon = [](Renderer& r, const Canvas&) { r.renderPolygon(White); };
    // Each entry draws once with `before`, then alters one input and draws with `change`. The
    // lambdas capture nothing, which lets them convert to the plain function pointer Step.
    const struct
    {
        const char* name;
        Step before;
        Step change;
    } changes[] = {
        {"nothing, polyline", polyline, polyline},
        {"nothing, polygon", polygon, polygon},
        {"the same points again", polyline,
         [](Renderer& r, const Canvas&) {
             r.reset();
             addStar(r);
             r.renderPolyline(3, White);
         }},
        {"other points", polygon,
         [](Renderer& r, const Canvas&) {
             r.reset();
             addStar(r);
             r.addPoint(5, 100);
             r.renderPolygon(White);
         }},
        {"another width", polyline, [](Renderer& r, const Canvas&) { r.renderPolyline(5, White); }},
        {"another gamma", polyline,
         [](Renderer& r, const Canvas&) {
             r.rasterizer().setGammaPower(2.0);
             r.renderPolyline(3, White);
         }},
        {"the even-odd rule", polygon,
         [](Renderer& r, const Canvas&) {
             r.rasterizer().setFillRule(FillRule::EvenOdd);
             r.renderPolygon(White);
         }},
        {"another canvas", polyline,
         [](Renderer& r, const Canvas& other) {
             r.attachCanvas(other);
             r.renderPolyline(3, White);
         }},
        {"a clip box", polygon,
         [](Renderer& r, const Canvas&) {
             // The box cuts through the star, whose centre is (60, 60) and radius 40, so a part of
             // it remains and the frame is not black.
             r.setClipping(0, 0, 60, 50);
             r.renderPolygon(White);
         }},
        {"polyline to polygon", polyline, polygon},
        {"polygon to polyline", polygon, polyline},
    };
    // Copies the buffer, because the same memory is cleared and drawn over for the second
    // renderer.
    const auto frame = [this]() {
        const uint8_t* back = display_->backBuffer();
        return std::vector<uint8_t>(back, back + DisplayDriver::BufferSize);
    };
    for (const auto& step : changes) {
        display_->clear(0);
        Renderer fresh(root_);
        addStar(fresh);
        step.change(fresh, moved);
        const std::vector<uint8_t> expected = frame();
        // Two black frames would be equal as well, so the reference must contain something for the
        // comparison to mean anything.
        EXPECT_FALSE(screenIsBlack()) << step.name;

        Renderer kept(root_);
        addStar(kept);
        step.before(kept, moved);
        // Removes what `before` drew, so that only the draw after the change is compared.
        display_->clear(0);
        step.change(kept, moved);
        EXPECT_TRUE(frame() == expected) << step.name;
    }
}

TEST_F(RendererTest, ColourAlphaByteIsIgnored)
{
    Renderer renderer(root_);
    addSquare(renderer, 0, 0, 4, 4);
    renderer.renderPolygon(0x000000FF);
    EXPECT_EQ(Full, red(1, 1));
    // There is no reset here, so the second call fills an outline of eight points. Pixel (11, 1)
    // lies only in the new square, so the first draw did not touch it.
    addSquare(renderer, 10, 0, 14, 4);
    renderer.renderPolygon(0xFF0000FF);
    EXPECT_EQ(Full, red(11, 1));
    EXPECT_EQ(0, pixel(11, 1)[1]);
}

TEST_F(RendererTest, NonFinitePointsAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Renderer renderer(root_);
    renderer.addPoint(10, 10);
    renderer.addPoint(nan, 5);
    renderer.addPoint(20, 10);
    renderer.addPoint(inf, -inf);
    renderer.addPoint(20, 20);
    renderer.addPoint(10, nan);
    renderer.addPoint(10, 20);
    // Seven points were added and three had a NaN or infinite coordinate. One bad coordinate drops
    // the whole point, and the rest still form the square from 10 to 20.
    EXPECT_EQ(4, renderer.points().count());
    renderer.renderPolygon(White);
    EXPECT_EQ(Full, red(15, 15));
    EXPECT_EQ(0, red(21, 15));
    EXPECT_EQ(0, red(15, 21));
}

TEST_F(RendererTest, NonFiniteWidthDrawsNothing)
{
    Renderer renderer(root_);
    addPoints(renderer, {{0, 10}, {100, 10}});
    renderer.renderPolyline(std::numeric_limits<float>::quiet_NaN(), White);
    renderer.renderPolyline(std::numeric_limits<float>::infinity(), White);
    EXPECT_EQ(0, red(50, 10));
}

TEST_F(RendererTest, HugeCoordinatesAreClamped)
{
    const float big = std::numeric_limits<float>::max();
    Renderer renderer(root_);
    // The square reaches far beyond the screen on each side, so both the first and the last pixel
    // checked must be fully covered.
    addSquare(renderer, -big, -big, big, big);
    renderer.renderPolygon(White);
    EXPECT_EQ(Full, red(0, 0));
    EXPECT_EQ(Full, red(479, 479));

    display_->clear(0);
    renderer.reset();
    // Clamping the ends must not shift the line: width 10 around y = 240 still covers rows 235 to
    // 244.
    addPoints(renderer, {{-1e30f, 240}, {1e30f, 240}});
    renderer.renderPolyline(10, White);
    EXPECT_EQ(Full, red(0, 235));
    EXPECT_EQ(Full, red(479, 244));
    EXPECT_EQ(0, red(240, 234));
    EXPECT_EQ(0, red(240, 245));

    display_->clear(0);
    renderer.reset();
    // Both ends of the diagonal have to be clamped alike, or its slope would change and the fill
    // would no longer follow y = x.
    addPoints(renderer, {{-1e9f, -1e9f}, {1e9f, 1e9f}, {-1e9f, 1e9f}});
    renderer.renderPolygon(White);
    EXPECT_EQ(Full, red(10, 400)); // below the diagonal
    EXPECT_EQ(0, red(400, 10));
}

TEST_F(RendererTest, PolygonAfterZeroWidthStrokeIsFilled)
{
    Renderer renderer(root_);
    addSquare(renderer, 10, 10, 20, 20);
    // A stroke of no width draws nothing. It must not leave an empty outline behind that the
    // following polygon takes for its own.
    renderer.renderPolyline(0, White);
    EXPECT_TRUE(screenIsBlack());
    renderer.renderPolygon(White);
    EXPECT_EQ(Full, red(15, 15));
    // The hit test works on the outline that was rasterized last, here the square from 10 to 20.
    EXPECT_TRUE(renderer.rasterizer().hitTest(15, 15));
    EXPECT_FALSE(renderer.rasterizer().hitTest(25, 15));
}

TEST_F(RendererTest, ImageTargetsGetTheirOwnByteOrder)
{
    for (int depth : {24, 32}) {
        ImageData image;
        // The image is declared before the renderer, so it is destroyed after it and the target
        // stays valid for the renderer's whole life.
        ASSERT_EQ(0, image.allocate(8, 8, depth));
        Renderer renderer;
        renderer.init(&image, 7);
        EXPECT_EQ(7, renderer.imageReference());
        addSquare(renderer, 0, 0, 4, 4);
        renderer.renderPolygon(0x00FF8000); // red 0, green 0x80, blue 0xFF
        // Pixel (1, 1) with rows packed tightly: byte 27 at depth 24 and byte 36 at depth 32. The
        // image stores blue first, the opposite of the screen.
        const uint8_t* p = image.pixels() + (1 * 8 + 1) * (depth / 8);
        EXPECT_EQ(Full, p[0]) << depth;
        EXPECT_EQ(blend(0, 0x80, 255 * 255), p[1]);
        EXPECT_EQ(0, p[2]);
        if (depth == 32) {
            // The fourth byte is blended like a channel going to 255, so over zero it ends at 253
            // too.
            EXPECT_EQ(Full, p[3]);
        }
        EXPECT_EQ(0, image.pixels()[(5 * 8 + 5) * (depth / 8)]);
        // attachCanvas leaves an image target alone.
        renderer.attachCanvas(root_);
        // The points are still there. Had the canvas replaced the image as target, this would show
        // up on the screen.
        renderer.renderPolygon(White);
        EXPECT_TRUE(screenIsBlack());
    }
}

TEST_F(RendererTest, UnsupportedImageDepthDrawsNothing)
{
    // An 8-bit image of 4 x 4 pixels takes exactly these 16 bytes, so the loop below checks the
    // whole target.
    uint8_t mask[16] = {};
    ImageData image(mask, 4, 4, 8);
    Renderer renderer;
    renderer.init(&image, 0);
    addSquare(renderer, 0, 0, 4, 4);
    renderer.renderPolygon(White);
    for (uint8_t value : mask)
        EXPECT_EQ(0, value);
}

TEST_F(RendererTest, CanvasBindingDrawsInsideTheClipFromItsCorner)
{
    Canvas child(&root_);
    child.setRect(100, 50, 40, 30);
    Renderer renderer(child);
    // Far larger than the child, so the edges seen below come from the canvas clip: columns 100 to
    // 139 and rows 50 to 79.
    addSquare(renderer, -1000, -1000, 1000, 1000);
    renderer.renderPolygon(White);
    for (int y = 40; y < 90; ++y)
        for (int x = 90; x < 150; ++x) {
            const bool inside = x >= 100 && x < 140 && y >= 50 && y < 80;
            ASSERT_EQ(inside ? Full : 0, red(x, y)) << x << "," << y;
        }

    display_->clear(0);
    renderer.reset();
    // Points count from the canvas corner, so the unit square lands on screen pixel (100, 50).
    // Reset drops the points but keeps the canvas.
    addSquare(renderer, 0, 0, 1, 1);
    renderer.renderPolygon(White);
    EXPECT_EQ(Full, red(100, 50));
    EXPECT_EQ(0, red(101, 50));

    // A canvas with an empty clip leaves the renderer without a target.
    display_->clear(0);
    Canvas hidden(&root_);
    hidden.setRect(600, 600, 10, 10);
    // The unit square is still in the renderer. If the old target survived, it would be drawn at
    // (100, 50) again.
    renderer.attachCanvas(hidden);
    renderer.renderPolygon(White);
    EXPECT_TRUE(screenIsBlack());
}

// Takes every block of the firmware heap until it is released.
class HeapExhaustion
{
public:
    HeapExhaustion()
    {
        // Takes large blocks first and halves the size whenever a request fails, down to 32 bytes,
        // so that the small gaps between larger blocks are used up as well.
        for (size_t size = size_t{1} << 20; size >= 32; size /= 2)
            while (void* block = heapMalloc(size, firmwarePool()))
                blocks_.push_back(block);
    }
    ~HeapExhaustion()
    {
        for (void* block : blocks_)
            heapFree(block, firmwarePool());
    }

private:
    std::vector<void*> blocks_;
};

TEST_F(RendererTest, AllocationFailureDrawsNothing)
{
    {
        // Declared before the renderer, so the renderer is destroyed first, while the heap is
        // still full.
        HeapExhaustion full;
        Renderer renderer(root_); // the row table cannot be allocated
        addSquare(renderer, 10, 10, 20, 20);
        renderer.renderPolygon(White);
        renderer.renderPolyline(3, White);
        EXPECT_TRUE(screenIsBlack());
    }
    Renderer renderer(root_);
    addSquare(renderer, 10, 10, 20, 20);
    {
        HeapExhaustion full; // the cells cannot be allocated
        renderer.renderPolygon(White);
        EXPECT_TRUE(screenIsBlack());
    }
    // The same renderer and points succeed once memory is back, so a failed draw must not be kept
    // as a finished outline.
    renderer.renderPolygon(White);
    EXPECT_EQ(Full, red(15, 15));
}

// --- A scene to look at ---

void addCircle(Renderer& renderer, float cx, float cy, float r, int segments = 96)
{
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * Pi * float(i) / float(segments);
        renderer.addPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

// Includes both ends, so 64 steps make 65 points. Since y grows downwards, increasing angles run
// clockwise on the screen.
void addArc(Renderer& renderer, float cx, float cy, float r, float from, float to)
{
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * float(i) / float(steps);
        renderer.addPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

void drawScene(const Canvas& root)
{
    lcdClear(0x00302018);
    Renderer renderer(root);
    // Both helpers reset after drawing, so each shape starts without the points of the last one.
    auto polygon = [&](uint32_t colour) {
        renderer.renderPolygon(colour);
        renderer.reset();
    };
    auto polyline = [&](float width, uint32_t colour) {
        renderer.renderPolyline(width, colour);
        renderer.reset();
    };

    // Top left: a five-pointed star (self-intersecting, filled by the
    // non-zero rule) and a triangle.
    for (int i = 0; i < 5; ++i) {
        const float a = -Pi / 2 + float(i) * 4 * Pi / 5;
        renderer.addPoint(110 + 80 * std::cos(a), 110 + 80 * std::sin(a));
    }
    polygon(0x0030C8FF);
    renderer.addPoint(200, 30);
    renderer.addPoint(235, 180);
    renderer.addPoint(190, 120);
    polygon(0x00FFA040);

    // Top right: overlapping discs, the red one half transparent, and a ring
    // drawn as a thick closed polyline.
    addCircle(renderer, 320, 100, 60);
    polygon(0x00D07020);
    renderer.setAlpha(0.5f);
    addCircle(renderer, 380, 130, 55);
    polygon(0x002020F0);
    renderer.setAlpha(1.0f);
    addCircle(renderer, 410, 60, 30, 48);
    // Repeats the circle's first point, (410 + 30, 60), to close the ring.
    renderer.addPoint(440, 60);
    polyline(6, 0x00FFFFFF);

    // Middle: zigzags with bevel joins of several widths.
    const float widths[] = {1, 3, 8, 16};
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < 9; ++i)
            renderer.addPoint(30 + i * 25.0f, 220 + row * 28 + (i % 2 ? -10.0f : 10.0f));
        polyline(widths[row], 0x0060E060);
    }

    // Middle right: arcs and a clock-like fan of thin lines.
    addArc(renderer, 360, 290, 70, Pi * 0.75f, Pi * 2.25f);
    polyline(10, 0x0000D0FF);
    addArc(renderer, 360, 290, 50, -Pi / 2, Pi * 0.5f);
    polyline(3, 0x00F0F0F0);
    for (int i = 0; i < 24; ++i) {
        const float a = 2 * Pi * float(i) / 24;
        renderer.addPoint(360 + 12 * std::cos(a), 290 + 12 * std::sin(a));
        renderer.addPoint(360 + 38 * std::cos(a), 290 + 38 * std::sin(a));
        // Drawn inside the loop, because points collected over several turns would be joined into
        // one long line.
        polyline(1, 0x00FFFFFF);
    }

    // Bottom left: a value graph: grid, then a sine curve.
    for (int i = 0; i <= 4; ++i) {
        renderer.addPoint(20, 350 + i * 28.0f);
        renderer.addPoint(240, 350 + i * 28.0f);
        polyline(1, 0x00606060);
    }
    // Two periods over 111 points, around the middle grid line at 406. The sine is subtracted so
    // that positive values go up.
    for (int x = 0; x <= 110; ++x)
        renderer.addPoint(20 + x * 2.0f, 406 - 50 * std::sin(float(x) / 110 * 4 * Pi));
    polyline(2.5f, 0x0040F0F0);

    // Bottom right: a triangle clipped to a box, and the box's outline.
    renderer.setClipping(280, 380, 170, 80);
    renderer.addPoint(260, 470);
    renderer.addPoint(365, 340);
    renderer.addPoint(470, 470);
    polygon(0x00F060C0);
    // The outline runs just outside the box and would be cut away if clipping were still on.
    renderer.resetClipping();
    // Half coordinates centre a line of width 1 on a pixel: 279.5 covers exactly column 279, next
    // to the box's first column 280, and 450.5 covers column 450, just after its last.
    renderer.addPoint(279.5f, 379.5f);
    renderer.addPoint(450.5f, 379.5f);
    renderer.addPoint(450.5f, 460.5f);
    renderer.addPoint(279.5f, 460.5f);
    renderer.addPoint(279.5f, 379.5f);
    polyline(1, 0x00FFFFFF);
}

TEST_F(RendererTest, SceneMatchesGoldenImage)
{
    drawScene(root_);
    // Spot checks: inside the star, the ring, the clipped triangle; the
    // background outside the clip box.
    EXPECT_EQ(blend(0x18, 0xFF, 255 * 255), pixel(110, 110)[0]);
    EXPECT_EQ(0x18, red(300, 470));
    EXPECT_EQ(blend(0x18, 0xC0, 255 * 255), pixel(365, 450)[0]);

    EXPECT_TRUE(matchesGoldenImage("renderer-scene", display_->backBuffer(), DisplayDriver::Width,
                                   DisplayDriver::Height));
}

} // namespace
