// The drawings of the built-in colour pictures, in the order of
// BuiltinPicture. Coordinates are pixel edges, as for the icons.
#include "graphics/BuiltinPictures.h"
#include "graphics/IconShape.h"

namespace icon_shape {

namespace {

constexpr uint32_t Orange = 0xFF0A64F5; // 0xAABBGGRR
constexpr uint32_t Navy = 0xFF8C4614;
constexpr uint32_t White = 0xFFFFFFFF;

// Letters of the logo: 30 pixels high (y 6..36), strokes 5 wide.
constexpr float Top = 6, Bottom = 36, Stroke = 5;

constexpr Shape letterO(float x)
{
    return ellipse(x + 12, 21, 12, 15);
}
constexpr Shape letterOHole(float x)
{
    return erase(ellipse(x + 12, 21, 12 - Stroke, 15 - Stroke));
}

} // namespace

const PictureSource builtinPictureSources[] = {
    {"logo",
     218,
     53,
     {
         // The emblem: a transmitter on an orange disc.
         {Orange, {disc(26, 26.5f, 25)}},
         {White, {roundRect(11, 21, 41, 42, 5), line(35, 21, 39, 8, 2.5f), disc(39, 8, 2.5f)}},
         {Orange, {disc(19, 31, 4.2f), disc(33, 31, 4.2f)}},
         {White, {disc(19, 31, 1.6f), disc(33, 31, 1.6f)}},
         // The name, O R V O.
         {Navy,
          {letterO(60), letterOHole(60),
           // R
           line(92.5f, Top + 2.5f, 92.5f, Bottom - 2.5f, Stroke), rect(90, Top, 102, Top + Stroke),
           arc(102, 15, 9, Stroke, 270, 450), rect(90, 19, 102, 24),
           line(101, 23, 109, Bottom - 2.5f, Stroke),
           // V
           line(117, Top + 2.5f, 127.5f, Bottom - 2.5f, Stroke),
           line(138, Top + 2.5f, 127.5f, Bottom - 2.5f, Stroke), letterO(144), letterOHole(144)}},
         // Radio waves and the underline.
         {Orange,
          {arc(176, 21, 8, 3, 315, 405), arc(176, 21, 15, 3, 315, 405),
           arc(176, 21, 22, 3, 315, 405), line(60, 45.5f, 205, 45.5f, 3)}},
     }},
};

} // namespace icon_shape
