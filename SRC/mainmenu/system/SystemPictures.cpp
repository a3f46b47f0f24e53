// The drawings of the system screens' pictures, one shape list per
// SystemPicture in enum order. Coordinates are pixel edges (see
// graphics/IconShape.h).
#include "mainmenu/system/SystemPictures.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// A toggle switch from the side: the body at the bottom and the lever from
// the pivot (22, 20) to its tip.
#define SWITCH_BODY roundRect(10, 19, 34, 27, 2), erase(roundRect(12, 21, 32, 25, 1))
// A lever with a round knob at its tip. The knob's radius is 3, so a tip needs that distance from
// the picture's edge: the flat lever's tip at x = 6 reaches out to x = 3. Like the other shape
// macros it expands to several list elements separated by commas, and so fits only inside a shape
// list.
#define LEVER(tipX, tipY) line(22, 20, tipX, tipY, 3), disc(tipX, tipY, 3)

// A stick gimbal: a rounded square with a cross of double arrows and the
// stick knob in the middle, centred at (cx, cy), `size` wide.
#define GIMBAL(cx, cy, size)                                                                       \
    roundRect(cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2, size / 8),               \
        erase(roundRect(cx - size / 2 + 2, cy - size / 2 + 2, cx + size / 2 - 2,                   \
                        cy + size / 2 - 2, size / 8 - 2)),                                         \
        line(cx, cy - size / 2 + 8, cx, cy + size / 2 - 8, 2),                                     \
        line(cx - size / 2 + 8, cy, cx + size / 2 - 8, cy, 2),                                     \
        polygon({cx - 5, cy - size / 2 + 12, cx, cy - size / 2 + 5, cx + 5, cy - size / 2 + 12}),  \
        polygon({cx - 5, cy + size / 2 - 12, cx, cy + size / 2 - 5, cx + 5, cy + size / 2 - 12}),  \
        polygon({cx - size / 2 + 12, cy - 5, cx - size / 2 + 5, cy, cx - size / 2 + 12, cy + 5}),  \
        polygon({cx + size / 2 - 12, cy - 5, cx + size / 2 - 5, cy, cx + size / 2 - 12, cy + 5}),  \
        disc(cx, cy, size / 10)

// Each entry gives name, width, height, bits per pixel and shapes. Shapes apply in list order: an
// erase hollows what stands before it, and lines that follow are drawn into the hollow, so moving
// an erase to the end would remove them. The gimbals are 76 wide and centred at x = 76 and 230,
// covering 38 to 114 and 192 to 268 of the 306 pixels; vertically they run from 25 to 101 of 104.
const IconSource pictureSources[] = {
    {":switchEmpty",
     44,
     28,
     1,
     {rect(8, 2, 36, 26), erase(rect(10, 4, 34, 24)), line(10, 4, 34, 24, 1.6f),
      line(34, 4, 10, 24, 1.6f)}},
    {":switchLeverUp", 44, 28, 1, {SWITCH_BODY, LEVER(22, 4)}},
    {":switchLeverFlat", 44, 28, 1, {SWITCH_BODY, LEVER(6, 16)}},
    {":switchUpper", 44, 28, 1, {SWITCH_BODY, LEVER(32, 5)}},
    {":switchMiddle", 44, 28, 1, {SWITCH_BODY, LEVER(22, 4)}},
    {":switchLower", 44, 28, 1, {SWITCH_BODY, LEVER(12, 5)}},
    {":arrowVertical",
     5,
     16,
     1,
     {rect(2, 3, 3, 13), polygon({0, 4, 2.5f, 0, 5, 4}), polygon({0, 12, 2.5f, 16, 5, 12})}},
    {":arrowHorizontal",
     16,
     5,
     1,
     {rect(3, 2, 13, 3), polygon({4, 0, 0, 2.5f, 4, 5}), polygon({12, 0, 16, 2.5f, 12, 5})}},
    {":stickModeKey",
     50,
     22,
     8,
     {roundRect(2, 1, 22, 21, 3), erase(roundRect(3.5f, 2.5f, 20.5f, 19.5f, 2)), disc(12, 11, 3),
      line(12, 4, 12, 18, 1.2f), line(5, 11, 19, 11, 1.2f), roundRect(28, 1, 48, 21, 3),
      erase(roundRect(29.5f, 2.5f, 46.5f, 19.5f, 2)), disc(38, 11, 3), line(38, 4, 38, 18, 1.2f),
      line(31, 11, 45, 11, 1.2f)}},
    {":stickGimbals", 306, 104, 8, {GIMBAL(76, 63, 76), GIMBAL(230, 63, 76)}},
    {":bluetoothEntry",
     24,
     20,
     8,
     {line(12, 1.5f, 12, 18.5f, 1.8f), line(12, 1.5f, 16.5f, 6, 1.8f), line(16.5f, 6, 7, 14, 1.8f),
      line(12, 18.5f, 16.5f, 14, 1.8f), line(16.5f, 14, 7, 6, 1.8f)}},
    {":powerLedEntry",
     24,
     20,
     8,
     {roundRect(8, 3, 16, 13, 4), rect(6.5f, 12, 17.5f, 14), line(10, 14, 10, 19, 1.4f),
      line(14, 14, 14, 19, 1.4f), line(2, 3, 5, 5, 1.4f), line(1, 9, 4.5f, 9, 1.4f),
      line(22, 3, 19, 5, 1.4f), line(23, 9, 19.5f, 9, 1.4f)}},
};

#undef SWITCH_BODY
#undef LEVER
#undef GIMBAL

// Catches a picture added to only one of enum and table. It compares counts alone, so two entries
// in swapped order would still compile and show the wrong picture.
static_assert(sizeof(pictureSources) / sizeof(pictureSources[0]) == SystemPictureCount);

// Shared by all pictures. The gimbals take the largest part, 306 x 104 = 31824 bytes at 8 bits per
// pixel, so enlarging them soon calls for a larger pool.
constexpr int PoolSize = 40960;

} // namespace

// The enum value is the index, with no range check; callers pass real pictures, not the count.
const ImageData& systemPicture(SystemPicture picture)
{
    // Drawn once, on the first request for any picture, and kept for the rest of the run, so the
    // returned reference stays valid.
    static const IconSheet<SystemPictureCount, PoolSize> sheet(pictureSources);
    return sheet.images[int(picture)];
}
