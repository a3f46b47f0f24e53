/*
 * Describes the dialog's pictures as lists of vector shapes in pixel coordinates and turns them
 * into images. The table of shape lists feeds one static sheet, which is built when the first
 * picture is asked for; later calls only index into it. The enum value is the index, so the table
 * must keep the enum's order.
 */
#include "gui/dialogs/InputSourceIcons.h"

#include "graphics/IconShape.h"
#include "graphics/ImageData.h"

using namespace icon_shape;

namespace {

// The two stick boxes of the trim pictures.
constexpr Shape leftBox = rect(0, 0, 14, 16);
// An erase shape cuts into what was drawn before it, so each hole must follow its box in a list.
// Inset by 1.5 on all sides, it leaves a frame 1.5 pixels thick.
constexpr Shape leftHole = erase(rect(1.5f, 1.5f, 12.5f, 14.5f));
constexpr Shape rightBox = rect(16, 0, 30, 16);
// The right pair is the left pair moved by 16: 1.5 + 16 = 17.5 and 12.5 + 16 = 28.5.
constexpr Shape rightHole = erase(rect(17.5f, 1.5f, 28.5f, 14.5f));

// An entry gives the name, width, height, bits per pixel and then the shapes in drawing order.
const IconSource Sources[] = {
    {"logicalSwitch",
     24,
     20,
     8,
     {roundRect(6, 3, 17, 17, 6.5f), rect(6, 3, 11, 17), erase(roundRect(8, 5, 15, 15, 4.5f)),
      erase(rect(8, 5, 11, 15)), line(0.5f, 7, 6, 7, 1.5f), line(0.5f, 13, 6, 13, 1.5f),
      line(17, 10, 23.5f, 10, 1.5f)}},
    {"accelerometer",
     24,
     20,
     8,
     {line(8, 13, 22, 13, 1.6f), polygon({23.5f, 13, 19, 10, 19, 16}), line(8, 13, 8, 2.5f, 1.6f),
      polygon({8, 0.5f, 5, 5, 11, 5}), line(8, 13, 2.5f, 18.5f, 1.6f),
      polygon({1, 19.5f, 2.2f, 14.6f, 5.9f, 18.3f})}},
    {"sequencer",
     24,
     20,
     8,
     {line(1, 17, 6, 17, 1.6f), line(6, 17, 6, 11, 1.6f), line(6, 11, 12, 11, 1.6f),
      line(12, 11, 12, 4, 1.6f), line(12, 4, 17, 4, 1.6f), line(17, 4, 17, 14, 1.6f),
      line(17, 14, 23, 14, 1.6f)}},
    {"ppmInput",
     24,
     20,
     8,
     {rect(0.5f, 15, 23.5f, 16.5f), rect(2, 4, 4, 16), rect(8, 4, 10, 16), rect(12, 4, 14, 16),
      rect(19, 4, 21, 16)}},
    {"digitalTrim",
     24,
     20,
     8,
     {polygon({6, 1, 1, 8, 11, 8}), rect(4.8f, 8, 7.2f, 12), polygon({18, 19, 13, 12, 23, 12}),
      rect(16.8f, 8, 19.2f, 12), rect(0.5f, 17.5f, 11, 19)}},
    {"valueSource",
     24,
     20,
     8,
     {ring(12, 11, 8.5f, 2), line(12, 11, 17, 5.5f, 2), disc(12, 11, 2.2f),
      rect(11.2f, 0.5f, 12.8f, 2)}},
    {"voiceCommand",
     24,
     20,
     8,
     {roundRect(8.5f, 0.5f, 15.5f, 12, 3.5f), arc(12, 8, 7, 1.5f, 0, 180),
      rect(11.2f, 15, 12.8f, 18), rect(7, 18, 17, 19.5f)}},
    {"userApp",
     24,
     20,
     8,
     {roundRect(1, 1, 23, 19, 2.5f), erase(rect(2.5f, 5, 21.5f, 17.5f)), rect(5, 8, 10.5f, 11),
      rect(13.5f, 8, 19, 11), rect(5, 13, 10.5f, 16), rect(13.5f, 13, 19, 16)}},
    {"channel",
     24,
     20,
     8,
     {roundRect(1, 7, 23, 17, 1.5f), erase(rect(2.5f, 8.5f, 21.5f, 15.5f)), disc(7, 12, 2.5f),
      line(7, 7, 7, 2, 2), line(4, 2, 14, 2, 2.2f)}},
    {"flightMode", 24, 20, 8, {polygon({1,  10,   3,     8,  9,  8.5f,  13, 1,  16, 1,  14, 9,
                                        22, 9.5f, 23.5f, 10, 22, 10.5f, 14, 11, 16, 19, 13})}},
    {"trimRightH", 30, 16, 1, {leftBox, leftHole, rightBox, rightHole, rect(18, 11, 27, 14)}},
    {"trimRightV", 30, 16, 1, {leftBox, leftHole, rightBox, rightHole, rect(24, 2, 27, 13)}},
    {"trimLeftH", 30, 16, 1, {leftBox, leftHole, rightBox, rightHole, rect(2, 11, 11, 14)}},
    {"trimLeftV", 30, 16, 1, {leftBox, leftHole, rightBox, rightHole, rect(9, 2, 12, 13)}},
    {"setPoint",
     40,
     22,
     8,
     {rect(0.5f, 19, 39.5f, 20.5f), line(7, 15.5f, 31, 4.5f, 1.8f),
      polygon({4, 17, 10.5f, 17.2f, 8.6f, 12.9f}), polygon({34, 3, 27.5f, 2.8f, 29.4f, 7.1f})}},
};
// Catches a missing or surplus entry at compile time, but not two entries in swapped order.
static_assert(sizeof(Sources) / sizeof(Sources[0]) == InputSourceIconCount);

using Sheet = IconSheet<InputSourceIconCount, 6144>;

const Sheet& sheet()
{
    // A function-local static is constructed once, on the first call.
    static const Sheet icons(Sources);
    return icons;
}

} // namespace

const ImageData& inputSourceIcon(InputSourceIcon icon)
{
    // There is no range check: the argument must be one of the enumerators.
    return sheet().images[int(icon)];
}
