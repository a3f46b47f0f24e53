/*
 * Describes eight small pictures as lists of shapes and hands them out as images. homePicture sets
 * up one sheet from the whole table on its first call and afterwards returns references into that
 * sheet, picked by the number of the HomePicture value.
 */
#include "mainmenu/HomePictures.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// A transmitter seen from the front: case, two gimbals and an aerial.
constexpr Shape transmitterCase = roundRect(3, 8, 27, 24, 3);
// Both transmitter entries share the case and this aerial, which starts at the top edge of the
// case (y 8) and rises to y 1.
constexpr Shape transmitterAerial = line(24, 8, 27, 1, 1.6f);

// In the order of HomePicture.
const IconSource pictureSources[] = {
    {"helicopter",
     42,
     20,
     1,
     {line(2, 2, 30, 2, 1.8f), rect(15, 2, 17, 6), ellipse(16, 11, 9, 5.5f),
      erase(polygon({9, 10, 12, 7, 16, 7, 16, 10})), polygon({23, 9, 40, 10.5f, 40, 12.5f, 23, 14}),
      ring(39, 8, 3.5f, 1.2f), line(11, 16, 10, 19, 1.4f), line(21, 16, 22, 19, 1.4f),
      line(6, 19, 26, 19, 1.4f)}},
    {"gyro system",
     96,
     32,
     1,
     {ring(16, 16, 14, 3), disc(16, 16, 4), line(16, 2, 16, 30, 2), line(2, 16, 30, 16, 2),
      roundRect(36, 6, 94, 26, 4), erase(roundRect(39, 9, 91, 23, 2)), rect(43, 13, 87, 15),
      rect(43, 17, 75, 19)}},
    {"quadcopter",
     30,
     24,
     1,
     {ring(6, 6, 5, 1.2f), ring(24, 6, 5, 1.2f), ring(6, 18, 5, 1.2f), ring(24, 18, 5, 1.2f),
      line(6, 6, 24, 18, 2), line(24, 6, 6, 18, 2), roundRect(11, 8, 19, 16, 2)}},
    {"aeroplane",
     39,
     28,
     1,
     {line(19.5f, 2, 19.5f, 26, 3.5f), polygon({1, 11, 17, 8, 22, 8, 38, 11, 38, 15, 1, 15}),
      polygon({12, 24, 17, 22, 22, 22, 27, 24, 27, 26, 12, 26}), line(14, 1.5f, 25, 1.5f, 1.6f)}},
    {"transmitter",
     30,
     24,
     1,
     {transmitterCase, erase(ring(10, 16, 4, 1.4f)), erase(ring(20, 16, 4, 1.4f)),
      transmitterAerial}},
    {"transmitter kw",
     30,
     24,
     1,
     {transmitterCase, erase(ring(10, 16, 4, 1.4f)), erase(ring(20, 16, 4, 1.4f)),
      erase(rect(13, 10, 17, 12)), transmitterAerial, line(6, 8, 3, 2, 1.6f)}},
    {"radio off",
     30,
     22,
     1,
     {rect(13, 10, 17, 21), arc(15, 11, 7, 1.8f, 200, 340), arc(15, 11, 12, 1.8f, 205, 335),
      line(4, 2, 26, 20, 2.2f)}},
    {"home logo",
     205,
     59,
     8,
     {polygon({8, 52, 58, 8, 76, 8, 40, 52}), polygon({46, 52, 96, 8, 114, 8, 78, 52}),
      ring(142, 30, 23, 6), disc(142, 30, 5), rect(174, 14, 203, 19), rect(174, 27, 198, 32),
      rect(174, 40, 193, 45)}},
};

// One compile-time size covers all pictures together, so it has to be considered again when one is
// added or enlarged.
constexpr int PoolSize = 16384;

} // namespace

const ImageData& homePicture(HomePicture picture)
{
    // A function-local static is created once, at the first call, and lives until the program
    // ends, so the returned reference may be kept.
    static const IconSheet<HomePictureCount, PoolSize> set(pictureSources);
    return set.images[int(picture)];
}
