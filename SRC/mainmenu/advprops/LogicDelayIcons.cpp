/*
 * Draws four small icons from line segments and hands them out by enum value. The sheet is made at
 * the first call and kept in a static, so the returned references stay valid.
 */
#include "mainmenu/advprops/LogicDelayIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// y grows downwards, so Low is the larger number.
constexpr float Low = 13.0f;
constexpr float High = 3.0f;
constexpr float Pen = 2.0f;
constexpr float Step = 4.0f;

// The order must match LogicDelayIcon, whose value is the index into the images.
const IconSource delaySources[] = {
    {":rampUp", 8, 16, 1, {line(0, Low, 8, High, Pen)}},
    {":stepUp",
     8,
     16,
     1,
     {line(-1, Low, Step, Low, Pen), line(Step, Low, Step, High, Pen),
      line(Step, High, 9, High, Pen)}},
    {":rampDown", 8, 16, 1, {line(0, High, 8, Low, Pen)}},
    {":stepDown",
     8,
     16,
     1,
     {line(-1, High, Step, High, Pen), line(Step, High, Step, Low, Pen),
      line(Step, Low, 9, Low, Pen)}},
};

constexpr int IconCount = 4;
constexpr int PoolSize = IconCount * 16;

} // namespace

const ImageData& logicDelayIcon(LogicDelayIcon icon)
{
    static const IconSheet<IconCount, PoolSize> set(delaySources);
    return set.images[static_cast<int>(icon)];
}
