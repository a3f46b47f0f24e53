// The drawings of the Applications menu's icons, one shape list per
// AppsMenuIcon in enum order. Coordinates are pixel edges (see
// graphics/IconShape.h).
#include "mainmenu/apps/AppsMenuIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// Stroke width, equal to the frame thickness: an outer edge at 1 and an erased area from 2.6 leave
// 1.6.
constexpr float Line = 1.6f;

// The shapes of one icon build on each other, so their order matters: an erase hollows out what
// stands before it, and the slideshow's landscape and sun must follow the erase to stay visible.
const IconSource appsMenuIconSources[AppsMenuIconCount] = {
    {"slideshow",
     24,
     20,
     8,
     {roundRect(1, 2, 23, 18, 1.5f), erase(rect(2.6f, 3.6f, 21.4f, 16.4f)),
      polygon({3, 16, 9, 8, 13, 13, 16, 10, 21, 16}), disc(17, 6.5f, 2)}},
    {"microphone",
     24,
     20,
     8,
     {roundRect(9, 0.5f, 15, 11, 3), arc(12, 8, 6, Line, 0, 180), line(12, 14, 12, 18, Line),
      line(8, 18.5f, 16, 18.5f, Line)}},
    {"fileBrowser",
     24,
     20,
     8,
     {polygon({1, 3, 8, 3, 10, 5, 21, 5, 21, 18, 1, 18}), erase(rect(2.6f, 7, 19.4f, 16.4f)),
      rect(6, 9, 16, 10.5f), rect(6, 12, 16, 13.5f), polygon({1, 18, 5, 10, 23, 10, 19, 18}),
      erase(polygon({3.6f, 16.6f, 6, 11.6f, 20.6f, 11.6f, 18, 16.6f}))}},
    {"userApps",
     24,
     20,
     8,
     {roundRect(1, 1, 23, 19, 2), erase(rect(2.6f, 5, 21.4f, 17.4f)), line(9, 8, 5.5f, 11, Line),
      line(5.5f, 11, 9, 14, Line), line(15, 8, 18.5f, 11, Line), line(18.5f, 11, 15, 14, Line),
      line(13, 7.5f, 11, 14.5f, 1.2f)}},
    {"branch", 12, 16, 8, {rect(4.5f, 0, 6, 8.75f), rect(4.5f, 7.25f, 12, 8.75f)}},
};

// Four pictures of 24 x 20 and one of 12 x 16 make 2112 pixels.
constexpr int PoolSize = 4096;

} // namespace

const ImageData& appsMenuIcon(AppsMenuIcon icon)
{
    // AppsMenuIconCount is derived from Branch, so Branch must stay the last enumerator when an
    // icon is added.
    static const IconSheet<AppsMenuIconCount, PoolSize> sheet(appsMenuIconSources);
    return sheet.images[int(icon)];
}
