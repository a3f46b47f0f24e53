// The drawings of the trainer screen's pictures, one shape list per
// TrainerPicture in enum order (see graphics/IconShape.h).
#include "mainmenu/advprops/TrainerPictures.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// A mast with two pairs of waves above it, centred on x = 15.
#define ANTENNA                                                                                    \
    line(15, 9, 15, 21, 2), polygon({11, 21, 15, 13, 19, 21}), disc(15, 8, 2),                     \
        arc(15, 8, 6.5f, 1.6f, 200, 340), arc(15, 8, 11, 1.6f, 205, 335)

const IconSource pictureSources[] = {
    {":antennaOn", 30, 23, 8, {ANTENNA}},
    {":antennaOff", 30, 23, 8, {ANTENNA, erase(line(4, 21, 26, 1, 4.5f)), line(4, 21, 26, 1, 2)}},
    {":radioOff",
     30,
     22,
     1,
     {disc(15, 11, 2.5f), arc(15, 11, 7, 1.6f, 130, 230), arc(15, 11, 7, 1.6f, 310, 410),
      arc(15, 11, 11, 1.6f, 135, 225), arc(15, 11, 11, 1.6f, 315, 405), line(5, 20, 25, 2, 2)}},
};

#undef ANTENNA

static_assert(sizeof(pictureSources) / sizeof(pictureSources[0]) == TrainerPictureCount);

constexpr int PoolSize = 8192;

} // namespace

const ImageData& trainerPicture(TrainerPicture picture)
{
    static const IconSheet<TrainerPictureCount, PoolSize> sheet(pictureSources);
    return sheet.images[int(picture)];
}
