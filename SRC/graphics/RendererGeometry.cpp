#include "graphics/RendererGeometry.h"

#include <cmath>

namespace {

constexpr float Epsilon = 1e-6f;

RenderPoint operator+(RenderPoint a, RenderPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

RenderPoint operator-(RenderPoint a, RenderPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

RenderPoint operator-(RenderPoint a)
{
    return {-a.x, -a.y};
}

RenderPoint operator*(RenderPoint a, float factor)
{
    return {a.x * factor, a.y * factor};
}

float cross(RenderPoint a, RenderPoint b)
{
    return a.x * b.y - a.y * b.x;
}

float dot(RenderPoint a, RenderPoint b)
{
    return a.x * b.x + a.y * b.y;
}

int signOf(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

// One clip stage: the part of the closed polygon on the inside of the edge
// start -> end (the side `orientation`, or on the edge itself).
void clipAgainstEdge(const RenderPointList& subject, RenderPoint start, RenderPoint end,
                     int orientation, RenderPointList& output)
{
    output.clear();
    const uint16_t n = subject.count();
    if (n == 0)
        return;
    const RenderPoint edge = end - start;
    auto side = [&](RenderPoint p) { return signOf(cross(edge, p - start)); };
    auto inside = [&](int s) { return s == orientation || s == 0; };

    const RenderPoint last = subject[n - 1];
    if (inside(side(last)))
        output.append(last);
    for (uint16_t i = 0; i < n; ++i) {
        const RenderPoint point = subject[i];
        const RenderPoint previous = i == 0 ? last : subject[i - 1];
        const int pointSide = side(point);
        const int previousSide = side(previous);
        if (previousSide != 0 && pointSide == -previousSide) {
            const float d = cross(edge, point - previous);
            if (std::fabs(d) >= Epsilon) {
                const float t = cross(edge, start - previous) / d;
                if (t > 0.0f && t < 1.0f)
                    output.append(previous + (point - previous) * t);
            }
        }
        if (i + 1 < n && inside(pointSide))
            output.append(point);
    }
}

bool isFinite(const ClipBox& box)
{
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
           std::isfinite(box.height);
}

// The offset of half width h to the left of the direction d.
RenderPoint normalOf(RenderPoint d, float h)
{
    const float length = std::hypot(d.x, d.y);
    const RenderPoint normal{-d.y, d.x};
    return length <= Epsilon ? normal * h : normal * (h / length);
}

// How two segments lie to each other.
enum class Crossing
{
    Parallel,
    Apart, // their lines cross outside one of them
    Meet,
};

// The intersection of the segments a1 -> a2 and b1 -> b2, when they meet.
Crossing intersectSegments(RenderPoint a1, RenderPoint a2, RenderPoint b1, RenderPoint b2,
                           RenderPoint& at)
{
    const RenderPoint r = a2 - a1;
    const RenderPoint s = b2 - b1;
    const float den = cross(r, s);
    if (std::fabs(den) < Epsilon)
        return Crossing::Parallel;
    const RenderPoint between = b1 - a1;
    const float t = cross(between, s) / den;
    const float u = cross(between, r) / den;
    if (!(t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f))
        return Crossing::Apart;
    at = a1 + r * t;
    return Crossing::Meet;
}

// The join at b: q1 and q2 are turned to the outer side of the turn.
void addJoin(RenderPoint a, RenderPoint b, RenderPoint c, float h, RenderPointList& first,
             RenderPointList& second)
{
    const bool outerIsFirst = cross(b - a, c - a) > 0.0f;
    RenderPoint q1 = normalOf(b - a, h);
    RenderPoint q2 = normalOf(c - b, h);
    if (outerIsFirst) {
        q1 = -q1;
        q2 = -q2;
    }
    RenderPointList& outer = outerIsFirst ? first : second;
    RenderPointList& inner = outerIsFirst ? second : first;
    RenderPoint corner{};
    switch (intersectSegments(a - q1, b - q1, b - q2, c - q2, corner)) {
    case Crossing::Meet:
        inner.append(corner);
        break;
    case Crossing::Apart:
        // A turn back next to a short segment: the offset edges cross beyond
        // the segment, and a line from one inner edge to the next would cut
        // across the turn and fill a wedge outside the stroke. The inner
        // side turns around the point instead, inside the stroke. A gentler
        // turn keeps the straight line, which stays inside.
        if (dot(b - a, c - b) < 0.0f) {
            inner.append(b - q1);
            inner.append(b);
            inner.append(b - q2);
        }
        break;
    case Crossing::Parallel:
        break;
    }
    outer.append(b + q1);
    outer.append(b + q2);
}

} // namespace

void clipPolygonToBox(const RenderPointList& subject, const ClipBox& box, RenderPointList& result)
{
    result.clear();
    if (!isFinite(box))
        return;
    const RenderPoint corners[4] = {{box.x, box.y},
                                    {box.x + box.width, box.y},
                                    {box.x + box.width, box.y + box.height},
                                    {box.x, box.y + box.height}};
    const int orientation = signOf(cross(corners[1] - corners[0], corners[2] - corners[0]));
    // Working lists without a maximum: a stage may add a crossing per edge.
    RenderPointList stages[2] = {RenderPointList(0), RenderPointList(0)};
    const RenderPointList* input = &subject;
    for (int edge = 0; edge < 4; ++edge) {
        RenderPointList& output = stages[edge % 2];
        clipAgainstEdge(*input, corners[(edge + 3) % 4], corners[edge], orientation, output);
        if (output.allocFailed() || output.isEmpty())
            return;
        input = &output;
    }
    for (const RenderPoint& point : *input)
        result.append(point);
}

void buildStrokeOutline(const RenderPointList& points, float halfWidth, RenderPointList& first,
                        RenderPointList& second)
{
    first.clear();
    second.clear();
    const uint16_t n = points.count();
    if (n < 2)
        return;
    const RenderPoint startNormal = normalOf(points[1] - points[0], halfWidth);
    first.append(points[0] - startNormal);
    second.append(points[0] + startNormal);
    for (uint16_t i = 1; i + 1 < n; ++i)
        addJoin(points[i - 1], points[i], points[i + 1], halfWidth, first, second);
    const RenderPoint endNormal = normalOf(points[n - 2] - points[n - 1], halfWidth);
    first.append(points[n - 1] + endNormal);
    second.append(points[n - 1] - endNormal);
}
