/*
 * Rasterises two soft-key icons, described as shape lists, into one static pool. The lists stand
 * in enum order because startupIcon() uses the enum value directly as the index of the finished
 * image.
 */
#include "mainmenu/system/StartupIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// In the order of StartupIcon.
const IconSource iconSources[] = {
    {"no logging",
     58,
     22,
     8,
     {polygon({20, 1, 34, 1, 38, 5, 38, 21, 20, 21}),
      erase(polygon({22, 3, 33, 3, 36, 6, 36, 19, 22, 19})), rect(24, 5, 26, 9), rect(28, 5, 30, 9),
      rect(32, 6, 34, 9), line(16, 2, 42, 20, 2.4f), line(42, 2, 16, 20, 2.4f)}},
    {"models",
     58,
     22,
     8,
     {// helicopter
      line(1, 3, 17, 3, 1.6f), rect(8.5f, 3, 10, 6), ellipse(9, 11, 5.5f, 4),
      polygon({13, 10, 20, 10.5f, 20, 12, 13, 13}), line(5, 17, 13, 17, 1.4f),
      // aeroplane
      line(29, 2, 29, 20, 2.4f), polygon({21, 8, 27, 6.5f, 31, 6.5f, 37, 8, 37, 11, 21, 11}),
      polygon({25, 18.5f, 28, 17, 30, 17, 33, 18.5f, 33, 20, 25, 20}),
      // transmitter
      roundRect(41, 8, 57, 20, 2.5f), erase(ring(45.5f, 14, 2.6f, 1.2f)),
      erase(ring(52.5f, 14, 2.6f, 1.2f)), line(55, 8, 57, 2, 1.4f)}},
};

// One byte per pixel at 8 bits: 2 x 58 x 22 = 2552 bytes. A further or larger icon needs a larger
// pool.
constexpr int PoolSize = 2 * 58 * 22;

} // namespace

const ImageData& startupIcon(StartupIcon icon)
{
    // Constructed by the first call; later calls only index it.
    static const IconSheet<StartupIconCount, PoolSize> set(iconSources);
    return set.images[int(icon)];
}
