#include "graphics/ScreenIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

namespace {

using namespace icon_shape;

// Two joined flight-mode boxes: the left part of the mode-group icons.
constexpr Shape groupLeft = modeBox(1);
constexpr Shape groupRight = modeBox(11);
constexpr Shape groupJoint = rect(8, 7, 12, 9);

// The drawings, in the order of ScreenIcon; coordinates are pixel edges.
const IconSource screenIconSources[] = {
    // A globe: outline, meridian, equator and two parallels.
    {"",
     24,
     20,
     8,
     {ring(12, 10, 9.2f, 1.6f), ellipse(12, 10, 4.4f, 9), erase(ellipse(12, 10, 3, 7.6f)),
      rect(11.3f, 1, 12.7f, 19), rect(3, 9.3f, 21, 10.7f), rect(5, 5, 19, 6.2f),
      rect(5, 13.8f, 19, 15)}},
    // An application window with its title bar.
    {"",
     24,
     20,
     8,
     {roundRect(1.5f, 2, 22.5f, 18, 2), erase(rect(3, 6.5f, 21, 16.5f)),
      erase(disc(4.8f, 4.2f, 0.9f)), erase(disc(7.6f, 4.2f, 0.9f))}},
    // A servo with its horn.
    {"",
     24,
     20,
     8,
     {roundRect(2, 9, 22, 18, 1.5f), rect(0.5f, 11.5f, 23.5f, 13.5f), disc(8, 7.5f, 3.2f),
      line(8, 7.5f, 20, 3, 2.4f), erase(disc(8, 7.5f, 1))}},
    // Three slider tracks with their knobs.
    {"",
     24,
     20,
     8,
     {rect(4.3f, 2, 5.7f, 18), rect(11.3f, 2, 12.7f, 18), rect(18.3f, 2, 19.7f, 18),
      roundRect(2, 11, 8, 15, 1), roundRect(9, 4, 15, 8, 1), roundRect(16, 8, 22, 12, 1)}},
    // Flight-mode group A.
    {"",
     30,
     16,
     1,
     {groupLeft, groupRight, groupJoint, line(21.5f, 14.5f, 25, 1.8f, 1.8f),
      line(25, 1.8f, 28.5f, 14.5f, 1.8f), rect(22.8f, 9, 27.2f, 10.6f)}},
    // Flight-mode group B.
    {"",
     30,
     16,
     1,
     {groupLeft, groupRight, groupJoint, rect(21, 1.5f, 22.8f, 14.5f), rect(21, 1.5f, 25, 3.1f),
      rect(21, 7.2f, 25.5f, 8.8f), rect(21, 12.9f, 25.5f, 14.5f),
      arc(25, 5.15f, 3.65f, 1.7f, 270, 450), arc(25.5f, 10.85f, 3.65f, 1.7f, 270, 450)}},
};

} // namespace

const ImageData& screenIcon(ScreenIcon icon)
{
    static const IconSheet<ScreenIconCount, 2048> sheet(screenIconSources);
    return sheet.images[int(icon)];
}
