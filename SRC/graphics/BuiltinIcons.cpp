#include "graphics/BuiltinIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

#include <cmath>
#include <cstring>

using namespace icon_shape;

namespace {

// Samples per pixel along each axis.
constexpr int Supersampling = 4;
constexpr int SamplesPerPixel = Supersampling * Supersampling;
constexpr float Pi = 3.14159265f;

bool insidePolygon(const Shape& shape, float x, float y)
{
    bool inside = false;
    const int n = shape.pointCount;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float xi = shape.points[2 * i];
        const float yi = shape.points[2 * i + 1];
        const float xj = shape.points[2 * j];
        const float yj = shape.points[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool insideLine(const Shape& shape, float x, float y)
{
    const float x0 = shape.v[0], y0 = shape.v[1];
    const float dx = shape.v[2] - x0, dy = shape.v[3] - y0;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0 ? ((x - x0) * dx + (y - y0) * dy) / lengthSquared : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
    const float half = shape.v[4] / 2;
    return ex * ex + ey * ey <= half * half;
}

bool insideRoundRect(const Shape& shape, float x, float y)
{
    const float r = shape.v[4];
    if (x < shape.v[0] || x > shape.v[2] || y < shape.v[1] || y > shape.v[3])
        return false;
    // Distance from the inner rectangle whose corners are the arc centres.
    const float cx =
        x < shape.v[0] + r ? shape.v[0] + r : (x > shape.v[2] - r ? shape.v[2] - r : x);
    const float cy =
        y < shape.v[1] + r ? shape.v[1] + r : (y > shape.v[3] - r ? shape.v[3] - r : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool insideRing(const Shape& shape, float x, float y)
{
    const float dx = x - shape.v[0], dy = y - shape.v[1];
    const float d = std::sqrt(dx * dx + dy * dy);
    return d <= shape.v[2] && d >= shape.v[2] - shape.v[3];
}

bool insideArc(const Shape& shape, float x, float y)
{
    if (!insideRing(shape, x, y))
        return false;
    float angle = std::atan2(y - shape.v[1], x - shape.v[0]) * 180 / Pi;
    if (angle < 0)
        angle += 360;
    return (angle >= shape.v[4] && angle <= shape.v[5]) || angle + 360 <= shape.v[5];
}

bool inside(const Shape& shape, float x, float y)
{
    switch (shape.kind) {
    case Kind::Rect:
        return x >= shape.v[0] && x <= shape.v[2] && y >= shape.v[1] && y <= shape.v[3];
    case Kind::RoundRect:
        return insideRoundRect(shape, x, y);
    case Kind::Ellipse: {
        const float ex = (x - shape.v[0]) / shape.v[2], ey = (y - shape.v[1]) / shape.v[3];
        return ex * ex + ey * ey <= 1;
    }
    case Kind::Ring:
        return insideRing(shape, x, y);
    case Kind::Arc:
        return insideArc(shape, x, y);
    case Kind::Line:
        return insideLine(shape, x, y);
    case Kind::Polygon:
        return insidePolygon(shape, x, y);
    }
    return false;
}

// Samples of pixel (px, py) that the drawing covers, 0..SamplesPerPixel.
int coverage(const IconSource& source, int px, int py)
{
    int covered = 0;
    for (int sy = 0; sy < Supersampling; ++sy) {
        for (int sx = 0; sx < Supersampling; ++sx) {
            const float x = px + (sx + 0.5f) / Supersampling;
            const float y = py + (sy + 0.5f) / Supersampling;
            bool painted = false;
            for (const Shape& shape : source.shapes) {
                if (inside(shape, x, y))
                    painted = !shape.erase;
            }
            covered += painted ? 1 : 0;
        }
    }
    return covered;
}

void render(const IconSource& source, uint8_t* pixels)
{
    std::memset(pixels, 0, iconByteSize(source));
    const int bytesPerRow = (source.width + 7) / 8;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const int covered = coverage(source, x, y);
            if (source.bitsPerPixel == 8)
                pixels[y * source.width + x] = uint8_t(covered * 255 / SamplesPerPixel);
            else if (2 * covered >= SamplesPerPixel)
                pixels[y * bytesPerRow + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
}

constexpr int PoolSize = 16384;

// Every icon's pixels in one block, drawn once on first use.
struct IconSet
{
    uint8_t pool[PoolSize];
    ImageData images[BuiltinIconCount];

    IconSet() { renderIconSheet(builtinIconSources, BuiltinIconCount, pool, PoolSize, images); }
};

const IconSet& iconSet()
{
    static const IconSet set;
    return set;
}

} // namespace

namespace icon_shape {

int iconByteSize(const IconSource& source)
{
    return source.bitsPerPixel == 1 ? (source.width + 7) / 8 * source.height
                                    : source.width * source.height;
}

int renderIconSheet(const IconSource* sources, int count, uint8_t* pool, int poolSize,
                    ImageData* images)
{
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const IconSource& source = sources[i];
        if (offset + iconByteSize(source) > poolSize)
            return 1; // the remaining records stay empty
        render(source, pool + offset);
        images[i] = ImageData(pool + offset, source.width, source.height, source.bitsPerPixel);
        offset += iconByteSize(source);
    }
    return 0;
}

} // namespace icon_shape

const ImageData& builtinIcon(BuiltinIcon icon)
{
    return iconSet().images[int(icon)];
}

const char* builtinIconName(BuiltinIcon icon)
{
    return builtinIconSources[int(icon)].name;
}

const ImageData* iconByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (int i = 0; i < BuiltinIconCount; ++i) {
        if (std::strcmp(builtinIconSources[i].name, name) == 0)
            return &iconSet().images[i];
    }
    return nullptr;
}
