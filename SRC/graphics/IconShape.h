#pragma once

#include "graphics/ImageData.h"

#include <cstdint>
#include <initializer_list>

// The drawings of the built-in icons are kept as short lists of simple
// shapes in pixel coordinates: (0, 0) is the image's top-left corner and
// pixel (i, j) covers the square from (i, j) to (i + 1, j + 1). Shapes are
// painted in order; an erasing shape clears what lies under it. The icon
// builder turns a list into coverage by supersampling: 8-bit icons keep the
// coverage as alpha, 1-bit icons set the pixels at least half covered.
namespace icon_shape {

enum class Kind : uint8_t
{
    Rect,      // x0, y0, x1, y1
    RoundRect, // x0, y0, x1, y1, corner radius
    Ellipse,   // cx, cy, rx, ry
    Ring,      // cx, cy, outer radius, thickness
    Arc,       // cx, cy, outer radius, thickness, start and end angle in degrees
               // (0 = right, 90 = down; the end may pass 360)
    Line,      // x0, y0, x1, y1, width; round ends
    Polygon,   // up to MaxPoints points, even-odd filled
};

inline constexpr int MaxPoints = 12;

struct Shape
{
    Kind kind;
    bool erase;
    float v[6];
    uint8_t pointCount;
    float points[2 * MaxPoints];
};

constexpr Shape rect(float x0, float y0, float x1, float y1)
{
    return {Kind::Rect, false, {x0, y0, x1, y1, 0, 0}, 0, {}};
}
constexpr Shape roundRect(float x0, float y0, float x1, float y1, float radius)
{
    return {Kind::RoundRect, false, {x0, y0, x1, y1, radius, 0}, 0, {}};
}
constexpr Shape ellipse(float cx, float cy, float rx, float ry)
{
    return {Kind::Ellipse, false, {cx, cy, rx, ry, 0, 0}, 0, {}};
}
constexpr Shape disc(float cx, float cy, float r)
{
    return ellipse(cx, cy, r, r);
}
constexpr Shape ring(float cx, float cy, float r, float thickness)
{
    return {Kind::Ring, false, {cx, cy, r, thickness, 0, 0}, 0, {}};
}
constexpr Shape arc(float cx, float cy, float r, float thickness, float from, float to)
{
    return {Kind::Arc, false, {cx, cy, r, thickness, from, to}, 0, {}};
}
constexpr Shape line(float x0, float y0, float x1, float y1, float width)
{
    return {Kind::Line, false, {x0, y0, x1, y1, width, 0}, 0, {}};
}
// Points as x, y pairs; more than MaxPoints do not compile.
consteval Shape polygon(std::initializer_list<float> xy)
{
    Shape shape{Kind::Polygon, false, {}, uint8_t(xy.size() / 2), {}};
    int i = 0;
    for (float value : xy)
        shape.points[i++] = value;
    return shape;
}
constexpr Shape erase(Shape shape)
{
    shape.erase = true;
    return shape;
}

// A filled square of the flight-mode markers, 8 x 8 at column x.
constexpr Shape modeBox(float x)
{
    return roundRect(x, 4, x + 8, 12, 1.5f);
}
constexpr Shape modeBoxHole(float x)
{
    return erase(roundRect(x + 1.6f, 5.6f, x + 6.4f, 10.4f, 0.5f));
}

// Samples per pixel along each axis, and per pixel in all.
inline constexpr int Supersampling = 4;
inline constexpr int SamplesPerPixel = Supersampling * Supersampling;

// Samples of pixel (px, py) that the drawing covers, 0..SamplesPerPixel.
int coverage(std::initializer_list<Shape> shapes, int px, int py);

// One icon's source: its name, size, depth and drawing.
struct IconSource
{
    const char* name;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    std::initializer_list<Shape> shapes;
};

// In the order of BuiltinIcon.
extern const IconSource builtinIconSources[];

// Bytes of the source's pixels (1-bit rows padded to whole bytes).
int iconByteSize(const IconSource& source);
// Draws `count` sources one after the other into `pool` and attaches
// images[i] to the pixels of source i. Sources that no longer fit into
// `poolSize` bytes leave their images empty. 0, or 1 when some did not fit.
int renderIconSheet(const IconSource* sources, int count, uint8_t* pool, int poolSize,
                    ImageData* images);

// A set of `Count` icons drawn once into a pool of `PoolBytes` bytes.
template <int Count, int PoolBytes> struct IconSheet
{
    uint8_t pool[PoolBytes];
    ImageData images[Count];

    explicit IconSheet(const IconSource* sources)
    {
        renderIconSheet(sources, Count, pool, PoolBytes, images);
    }
};

// One colour of a colour picture: its shapes, painted in `colour`
// (0xAABBGGRR) over the layers before it.
struct ColourLayer
{
    uint32_t colour;
    std::initializer_list<Shape> shapes;
};

// A 32-bit picture (blue, green, red, alpha; transparent where no layer
// paints) built from colour layers.
struct PictureSource
{
    const char* name;
    uint16_t width;
    uint16_t height;
    std::initializer_list<ColourLayer> layers;
};

// In the order of BuiltinPicture.
extern const PictureSource builtinPictureSources[];

} // namespace icon_shape
