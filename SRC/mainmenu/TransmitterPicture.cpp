/*
 * Draws a picture of the transmitter from filled shapes, placing the sticks, sliders, knobs,
 * switches and buttons by the control marks of the requested variant. Each variant has its own
 * static pixel buffer, which is drawn on first request and reused afterwards. Shapes are painted
 * from back to front, so the order of the drawing calls decides what stays visible.
 */
#include "mainmenu/TransmitterPicture.h"

#include "graphics/ImageData.h"
#include "graphics/Renderer.h"
#include "mainmenu/ControlsPictureForm.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int Width = ControlsPictureForm::PictureWidth;
constexpr int Height = ControlsPictureForm::PictureHeight;
constexpr float Pi = 3.14159265f;

// Colours 0xAABBGGRR.
constexpr uint32_t BodyColour = 0xFFD8D4D0;
constexpr uint32_t OutlineColour = 0xFF6B6560;
constexpr uint32_t HandleColour = 0xFF9A948E;
constexpr uint32_t BezelColour = 0xFF2E2A28;
constexpr uint32_t ScreenColour = 0xFF6A4A2A;
constexpr uint32_t PlateColour = 0xFFB8B2AC;
constexpr uint32_t WellColour = 0xFF57524E;
constexpr uint32_t CrossColour = 0xFF8C8680;
constexpr uint32_t DarkColour = 0xFF2A2725;
constexpr uint32_t KnobColour = 0xFF3C3835;
constexpr uint32_t SwitchBaseColour = 0xFFA09A94;
constexpr uint32_t MarkerColour = 0xFFFFFFFF;

// Ids of the controls whose marks place the parts of the picture.
enum ControlId : int
{
    RightHorizontal = 1,
    RightVertical = 2,
    LeftVertical = 3,
    LeftHorizontal = 4,
    RightSlider = 5,
    LeftSlider = 6,
    RightKnob = 7,
    LeftKnob = 8,
    FirstSwitch = 9,
    LastSwitch = 18,
    LeftStickButton = 19,
    RightStickButton = 20,
};

// Filled shapes drawn with the anti-aliased renderer into the picture.
class PictureBrush
{
public:
    explicit PictureBrush(ImageData& image) { renderer_.init(&image, 0); }

    void rect(float x, float y, float w, float h, uint32_t colour)
    {
        // Every shape starts with a reset, since the renderer collects points and would otherwise
        // join them to those of the previous shape.
        renderer_.reset();
        renderer_.addPoint(x, y);
        renderer_.addPoint(x + w, y);
        renderer_.addPoint(x + w, y + h);
        renderer_.addPoint(x, y + h);
        renderer_.renderPolygon(colour);
    }
    void roundRect(float x, float y, float w, float h, float radius, uint32_t colour)
    {
        renderer_.reset();
        // The corners run top right, bottom right, bottom left, top left, in step with the angles
        // below, so the outline goes round once without crossing itself.
        const float cx[4] = {x + w - radius, x + w - radius, x + radius, x + radius};
        const float cy[4] = {y + radius, y + h - radius, y + h - radius, y + radius};
        for (int corner = 0; corner < 4; ++corner)
            for (int step = 0; step <= CornerSteps; ++step) {
                // Each corner sweeps a quarter turn: corner 0 goes from -90 to 0 degrees, which is
                // from up to right as y grows downwards, and corner 3 from 180 to 270.
                const float angle = (corner - 1 + float(step) / CornerSteps) * Pi / 2;
                renderer_.addPoint(cx[corner] + radius * std::cos(angle),
                                   cy[corner] + radius * std::sin(angle));
            }
        renderer_.renderPolygon(colour);
    }
    void disc(float cx, float cy, float radius, uint32_t colour)
    {
        renderer_.reset();
        // Stops before CircleSteps because that point would repeat the first one. The 48 corners
        // are 7.5 degrees apart.
        for (int step = 0; step < CircleSteps; ++step) {
            const float angle = 2 * Pi * step / CircleSteps;
            renderer_.addPoint(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        }
        renderer_.renderPolygon(colour);
    }
    void line(float x0, float y0, float x1, float y1, float width, uint32_t colour)
    {
        renderer_.reset();
        renderer_.addPoint(x0, y0);
        renderer_.addPoint(x1, y1);
        renderer_.renderPolyline(width, colour);
    }
    // A filled shape with an outline `border` pixels wide.
    void framedRoundRect(float x, float y, float w, float h, float radius, float border,
                         uint32_t fill, uint32_t frame)
    {
        // The full shape goes down in the frame colour and the smaller fill on top of it. The
        // radius shrinks by the border to keep the outline even at the corners: 108 x 34 with
        // radius 12 and border 3 gets a fill of 102 x 28 with radius 9.
        roundRect(x, y, w, h, radius, frame);
        roundRect(x + border, y + border, w - 2 * border, h - 2 * border, radius - border, fill);
    }

private:
    static constexpr int CornerSteps = 8;
    static constexpr int CircleSteps = 48;
    Renderer renderer_;
};

struct Point
{
    float x;
    float y;
};

Point centreOf(const ControlMarkRect& r)
{
    // Dividing by 2.0f keeps half pixels for odd sizes.
    return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

// Casing with its carrying handle and the display between the sticks.
void drawCasing(PictureBrush& brush)
{
    // The handle reaches down to y = 36 and the casing starts at y = 22, so drawing the casing
    // second hides the handle's lower part.
    brush.framedRoundRect(170, 2, 108, 34, 12, 3, BodyColour, HandleColour);
    brush.framedRoundRect(6, 22, Width - 12, Height - 26, 40, 3, BodyColour, OutlineColour);
    brush.roundRect(150, 40, 148, 124, 8, BezelColour);
    brush.rect(158, 48, 132, 108, ScreenColour);
}

// A stick: gimbal plate, well, cross of the two axes and the stick itself.
void drawGimbal(PictureBrush& brush, Point centre)
{
    brush.roundRect(centre.x - 50, centre.y - 50, 100, 100, 14, PlateColour);
    brush.disc(centre.x, centre.y, 42, WellColour);
    brush.line(centre.x - 38, centre.y, centre.x + 38, centre.y, 2, CrossColour);
    brush.line(centre.x, centre.y - 38, centre.x, centre.y + 38, 2, CrossColour);
    brush.disc(centre.x, centre.y, 14, DarkColour);
    brush.disc(centre.x, centre.y, 9, KnobColour);
}

void drawSlider(PictureBrush& brush, const ControlMarkRect& r)
{
    // The track is inset by 6 pixels on each side and the lever by 2, so the lever sticks out 4
    // pixels on both sides, at half height.
    brush.roundRect(r.x + 6, r.y, r.width - 12, r.height, 4, WellColour);
    brush.roundRect(r.x + 2, r.y + r.height / 2.0f - 5, r.width - 4, 10, 3, DarkColour);
}

void drawKnob(PictureBrush& brush, const ControlMarkRect& r)
{
    const Point c = centreOf(r);
    brush.disc(c.x, c.y, r.width / 2.0f - 1, KnobColour);
    // The marker points straight up and ends 3 pixels inside the rim: for a mark 30 wide the disc
    // has radius 14 and the line is 11 long.
    brush.line(c.x, c.y, c.x, c.y - r.width / 2.0f + 4, 2.5f, MarkerColour);
}

void drawSwitch(PictureBrush& brush, const ControlMarkRect& r)
{
    // The base fills the lower half plus 2 pixels. In a mark 40 high it covers 18 to 40, and the
    // lever runs from 30 up to 3.
    brush.roundRect(r.x + 1, r.y + r.height / 2.0f - 2, r.width - 2, r.height / 2.0f + 2, 4,
                    SwitchBaseColour);
    const Point c = centreOf(r);
    brush.line(c.x, c.y + r.height / 4.0f, c.x, r.y + 3, 3, DarkColour);
    brush.disc(c.x, r.y + 3, 2.5f, OutlineColour);
}

void drawStickButton(PictureBrush& brush, const ControlMarkRect& r)
{
    const Point c = centreOf(r);
    brush.disc(c.x, c.y, r.width / 2.0f - 6, SwitchBaseColour);
    brush.disc(c.x, c.y, r.width / 2.0f - 9, KnobColour);
}

void drawPicture(ImageData& image, const ControlMarkRect* marks)
{
    // Control ids start at 1 and the array at 0, so id 20 reads marks[19]; the array must hold at
    // least 20 marks.
    auto mark = [marks](int id) -> const ControlMarkRect& { return marks[id - 1]; };
    // Makes the background white, as all three colour bytes of each pixel become 0xFF.
    std::memset(image.pixels(), 0xFF, image.byteSize());
    PictureBrush brush(image);
    drawCasing(brush);
    // A stick's centre combines two marks: x comes from its vertical control and y from its
    // horizontal one.
    drawGimbal(brush, {centreOf(mark(LeftVertical)).x, centreOf(mark(LeftHorizontal)).y});
    drawGimbal(brush, {centreOf(mark(RightVertical)).x, centreOf(mark(RightHorizontal)).y});
    drawSlider(brush, mark(LeftSlider));
    drawSlider(brush, mark(RightSlider));
    drawKnob(brush, mark(LeftKnob));
    drawKnob(brush, mark(RightKnob));
    for (int id = FirstSwitch; id <= LastSwitch; ++id) {
        // Marks of a pixel stand for controls that have no part of their own.
        if (mark(id).width > 1)
            drawSwitch(brush, mark(id));
    }
    drawStickButton(brush, mark(LeftStickButton));
    drawStickButton(brush, mark(RightStickButton));
}

struct PictureStore
{
    // Three bytes per pixel, matching the depth of 24 given to ImageData.
    uint8_t pixels[Width * Height * 3];
    ImageData image;
    bool drawn = false;
};

PictureStore& store(bool kwVariant)
{
    static PictureStore stores[2];
    return stores[kwVariant ? 1 : 0];
}

} // namespace

// Only the requested variant is drawn, and the returned reference stays valid for the rest of the
// run.
const ImageData& transmitterPicture(bool kwVariant)
{
    PictureStore& picture = store(kwVariant);
    if (!picture.drawn) {
        picture.image = ImageData(picture.pixels, Width, Height, 24);
        drawPicture(picture.image, controlMarkRectsFor(kwVariant));
        picture.drawn = true;
    }
    return picture.image;
}
