/*
 * Draws the small pictures of the helicopter and snap-roll screens from vector shapes. One table
 * describes them, a sheet built from it on first use holds the images, and the accessors return
 * references into that sheet by fixed position, so table order and index constants must change
 * together.
 */
#include "mainmenu/finetun/HeliTuningIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

constexpr float Stroke = 2.0f;
constexpr int DirectionCount = 4;

// The vertical arrow in the left half, the horizontal one in the right half.
constexpr Shape upArrow[] = {line(7, 12, 7, 3, Stroke), polygon({2, 5, 7, 0, 12, 5})};
constexpr Shape downArrow[] = {line(7, 1, 7, 10, Stroke), polygon({2, 8, 7, 13, 12, 8})};
constexpr Shape rightArrow[] = {line(16, 6.5f, 26, 6.5f, Stroke),
                                polygon({24, 2, 29, 6.5f, 24, 11})};
constexpr Shape leftArrow[] = {line(19, 6.5f, 29, 6.5f, Stroke),
                               polygon({21, 2, 16, 6.5f, 21, 11})};

const IconSource heliSources[] = {
    {":antenna",
     58,
     22,
     8,
     {// The mast on its foot.
      line(29, 9, 29, 21, 2.6f), rect(23, 19.5f, 35, 22), disc(29, 8, 2.8f),
      // Three waves on each side.
      arc(29, 8, 8, 2, 130, 230), arc(29, 8, 14, 2, 138, 222), arc(29, 8, 20, 2, 145, 215),
      arc(29, 8, 8, 2, -50, 50), arc(29, 8, 14, 2, -42, 42), arc(29, 8, 20, 2, -35, 35)}},
    {":snapUpRight", 30, 13, 1, {upArrow[0], upArrow[1], rightArrow[0], rightArrow[1]}},
    {":snapDownRight", 30, 13, 1, {downArrow[0], downArrow[1], rightArrow[0], rightArrow[1]}},
    {":snapUpLeft", 30, 13, 1, {upArrow[0], upArrow[1], leftArrow[0], leftArrow[1]}},
    {":snapDownLeft", 30, 13, 1, {downArrow[0], downArrow[1], leftArrow[0], leftArrow[1]}},
    {":leftArrow", 11, 8, 1, {polygon({0, 4, 11, 0, 11, 8})}},
};

// Counts the entries of heliSources; a new picture needs it raised.
constexpr int IconCount = 6;
constexpr int PoolSize = 1536;
// The four snap pictures follow the antenna, so direction 3 is image 1 + 3 = 4, the arrows down
// and left.
constexpr int FirstDirection = 1;
constexpr int MarkerIndex = 5;

const IconSheet<IconCount, PoolSize>& heliIconSheet()
{
    // Built once, at the first call, and kept to the end of the program, so the returned
    // references stay valid.
    static const IconSheet<IconCount, PoolSize> sheet(heliSources);
    return sheet;
}

} // namespace

const ImageData& antennaIcon()
{
    return heliIconSheet().images[0];
}

const ImageData& snapDirectionIcon(int direction)
{
    // A direction outside 0..3 gets the picture of direction 0 instead of an index beyond the snap
    // pictures.
    const int d = direction >= 0 && direction < DirectionCount ? direction : 0;
    return heliIconSheet().images[FirstDirection + d];
}

const ImageData& leftArrowMarker()
{
    return heliIconSheet().images[MarkerIndex];
}
