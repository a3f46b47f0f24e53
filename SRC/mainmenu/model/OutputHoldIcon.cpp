#include "mainmenu/model/OutputHoldIcon.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

const IconSource holdSources[] = {
    {":outputHold",
     45,
     22,
     1,
     {// The receiver: a case with its antenna and three connector pins.
      roundRect(1, 7, 27, 21, 2), erase(roundRect(3, 9, 25, 19, 1)), line(6, 7.5f, 11, 1.5f, 1.6f),
      rect(7, 12, 9, 16), rect(13, 12, 15, 16), rect(19, 12, 21, 16),
      // The padlock: shackle, body and keyhole.
      arc(37, 10, 5.5f, 1.8f, 180, 360), rect(31.5f, 9.5f, 33.3f, 12), rect(40.7f, 9.5f, 42.5f, 12),
      roundRect(29.5f, 11, 44.5f, 21, 1.5f), erase(disc(37, 14.8f, 1.8f)),
      erase(rect(36.2f, 15, 37.8f, 18.5f))}},
};

constexpr int PoolSize = 256;

} // namespace

const ImageData& outputHoldIcon()
{
    static const IconSheet<1, PoolSize> set(holdSources);
    return set.images[0];
}
