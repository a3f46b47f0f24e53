/*
 * Draws the two volume key icons from simple shapes into one shared sheet and hands out references
 * to its images.
 */
#include "mainmenu/apps/VolumeIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// A loudspeaker (magnet and cone) beside a minus, or a plus.
const IconSource volumeSources[] = {
    {"volumeDown",
     26,
     20,
     1,
     {rect(1, 7, 6, 13), polygon({6, 7, 12, 2, 12, 18, 6, 13}), rect(15, 9, 25, 11)}},
    {"volumeUp",
     26,
     20,
     1,
     {rect(1, 7, 6, 13), polygon({6, 7, 12, 2, 12, 18, 6, 13}), rect(15, 9, 25, 11),
      rect(19, 5, 21, 15)}},
};

constexpr int PoolSize = 256;

} // namespace

const ImageData& volumeIcon(bool up)
{
    static const IconSheet<2, PoolSize> set(volumeSources);
    // The index follows the order of volumeSources: 0 is down, 1 is up.
    return set.images[up ? 1 : 0];
}
