// Point-in-shape tests and the supersampled coverage shared by the builders
// of the built-in icons and pictures.
#include "graphics/IconShape.h"

#include <cmath>

namespace icon_shape {

namespace {

constexpr float Pi = 3.14159265f;

// Follows a ray from the point to the right and flips the result at each edge it crosses, so an
// odd number of crossings means inside. j trails i by one and starts at the last point, which
// closes the outline without repeating the first point.
bool insidePolygon(const Shape& shape, float x, float y)
{
    bool inside = false;
    const int n = shape.pointCount;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float xi = shape.points[2 * i];
        const float yi = shape.points[2 * i + 1];
        const float xj = shape.points[2 * j];
        const float yj = shape.points[2 * j + 1];
        // One end must lie above y and the other not. This skips horizontal edges, so the division
        // by yj - yi never sees 0, and it counts a vertex once where the outline passes through
        // it.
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
    // Beyond either end the nearest point becomes the end point itself, which gives the round
    // ends. A line of zero length keeps t at 0 and is drawn as a disc.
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
    // Away from the corners the clamped point is the point itself and the distance is 0. With
    // corners at (4, 4) and (12, 12) and radius 1.5, the point (4.1, 4.1) clamps to (5.5, 5.5);
    // its squared distance 3.92 exceeds 2.25, so it is outside.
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
    // The second test serves arcs that pass 360: for 270 to 450, a point at 45 degrees fails the
    // first test but matches as 405.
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

} // namespace

int coverage(std::initializer_list<Shape> shapes, int px, int py)
{
    int covered = 0;
    for (int sy = 0; sy < Supersampling; ++sy) {
        for (int sx = 0; sx < Supersampling; ++sx) {
            // Samples sit at the centres of a 4 x 4 grid: 0.125, 0.375, 0.625 and 0.875 within the
            // pixel.
            const float x = px + (sx + 0.5f) / Supersampling;
            const float y = py + (sy + 0.5f) / Supersampling;
            bool painted = false;
            for (const Shape& shape : shapes) {
                // The last shape that contains the sample decides, so an erasing shape affects
                // only those listed before it.
                if (inside(shape, x, y))
                    painted = !shape.erase;
            }
            covered += painted ? 1 : 0;
        }
    }
    return covered;
}

} // namespace icon_shape
