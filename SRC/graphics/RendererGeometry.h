#pragma once

#include "platform/Vector.h"

// A point of the vector renderer, in target pixels.
struct RenderPoint
{
    float x;
    float y;
};

using RenderPointList = Vector<RenderPoint>;

// An axis-aligned clip rectangle in target pixels.
struct ClipBox
{
    float x;
    float y;
    float width;
    float height;
};

// Clips the closed polygon `subject` to the box, one box edge after the other
// (left, top, right, bottom). The result list is emptied and receives the
// clipped polygon (as many points as its maximum allows); it stays empty when
// nothing is left, when the box is not finite or when a working list cannot
// grow.
void clipPolygonToBox(const RenderPointList& subject, const ClipBox& box, RenderPointList& result);

// The outline of a stroke of half width `halfWidth` along the open polyline
// `points` (at least two): butt caps at both ends, a bevel on the outer side
// of every join and the intersection of the offset edges on its inner side,
// or, where a turn back makes those edges cross beyond a segment, a turn
// around the join's point. A side takes at most three points a join. Both sides are emptied
// first; for a stroke running to the right `first` is the upper edge. Points
// beyond a side's maximum are dropped.
void buildStrokeOutline(const RenderPointList& points, float halfWidth, RenderPointList& first,
                        RenderPointList& second);
