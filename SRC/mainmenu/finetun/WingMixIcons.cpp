#include "mainmenu/finetun/WingMixIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

constexpr float Spar = 2.5f;
constexpr float Surface = 4.5f;

const IconSource tailSources[] = {
    {":vTailPicture",
     100,
     40,
     8,
     {// The fuselage.
      ring(50, 32, 6, 2),
      // The two fins.
      line(45, 28, 8, 6, Spar), line(55, 28, 92, 6, Spar),
      // Their moving surfaces, beside the outer part of each fin.
      line(30, 21, 13, 11, Surface), line(70, 21, 87, 11, Surface)}},
    {":ailevatorPicture",
     96,
     40,
     8,
     {// The fuselage and the fin.
      ring(48, 30, 6, 2), line(48, 24, 48, 3, Spar),
      // The stabiliser halves.
      line(42, 30, 4, 30, Spar), line(54, 30, 92, 30, Spar),
      // The two elevator halves, one below each stabiliser half.
      line(38, 35, 8, 35, Surface), line(58, 35, 88, 35, Surface)}},
};

constexpr int PictureCount = 2;
constexpr int PoolSize = 100 * 40 + 96 * 40;

const IconSheet<PictureCount, PoolSize>& tailSheet()
{
    static const IconSheet<PictureCount, PoolSize> sheet(tailSources);
    return sheet;
}

} // namespace

const ImageData& vTailPicture()
{
    return tailSheet().images[0];
}

const ImageData& ailevatorPicture()
{
    return tailSheet().images[1];
}
