#include "mainmenu/finetun/FineTuningIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

constexpr float Stroke = 2.2f;

const IconSource curveSources[] = {
    {":functionCurve",
     53,
     22,
     1,
     {// The dashed horizontal axis.
      rect(2, 10.5f, 6, 11.5f), rect(9, 10.5f, 13, 11.5f), rect(16, 10.5f, 20, 11.5f),
      rect(33, 10.5f, 37, 11.5f), rect(40, 10.5f, 44, 11.5f), rect(47, 10.5f, 51, 11.5f),
      // The S: flat, rising through the middle, flat again.
      line(4, 18, 14, 17, Stroke), line(14, 17, 20, 14, Stroke), line(20, 14, 26.5f, 11, Stroke),
      line(26.5f, 11, 33, 8, Stroke), line(33, 8, 39, 5, Stroke), line(39, 5, 49, 4, Stroke)}},
    {":mixerCurve",
     53,
     22,
     1,
     {// The mixing point: a ring with a plus.
      ring(9, 11, 7, 1.8f), rect(8.2f, 6.5f, 9.8f, 15.5f), rect(4.5f, 10.2f, 13.5f, 11.8f),
      line(16, 11, 21, 11, Stroke),
      // The curve it feeds.
      line(22, 18, 29, 17, Stroke), line(29, 17, 33, 14, Stroke), line(33, 14, 37, 11, Stroke),
      line(37, 11, 41, 8, Stroke), line(41, 8, 45, 5, Stroke), line(45, 5, 51, 4, Stroke)}},
    {":surfacesSame",
     40,
     16,
     1,
     {// The wing with both surfaces level beside the fuselage.
      line(1, 8, 16, 8, Stroke), line(24, 8, 39, 8, Stroke), ring(20, 8, 3, 1.4f),
      rect(4, 10, 14, 12), rect(26, 10, 36, 12)}},
    {":surfacesOpposite",
     40,
     16,
     1,
     {// The same wing, the left surface up and the right one down.
      line(1, 8, 16, 8, Stroke), line(24, 8, 39, 8, Stroke), ring(20, 8, 3, 1.4f),
      line(5, 5, 14, 2, Stroke), line(26, 11, 35, 14, Stroke)}},
};

constexpr int PoolSize = 640;

constexpr int IconCount = 4;

const IconSheet<IconCount, PoolSize>& curveIconSheet()
{
    static const IconSheet<IconCount, PoolSize> sheet(curveSources);
    return sheet;
}

} // namespace

const ImageData& functionCurveIcon()
{
    return curveIconSheet().images[0];
}

const ImageData& mixerCurveIcon()
{
    return curveIconSheet().images[1];
}

const ImageData& surfacesIcon(bool sameDirection)
{
    return curveIconSheet().images[sameDirection ? 2 : 3];
}
