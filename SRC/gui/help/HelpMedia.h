#pragma once

#include <litehtml/litehtml.h>

// The media a help page is laid out for, as the viewer and the page check
// report it to media queries: a colour screen of `deviceWidth` ×
// `deviceHeight` pixels whose page area is `width` × `height`.
inline void describeHelpMedia(litehtml::media_features& media, int width, int height,
                              int deviceWidth, int deviceHeight)
{
    constexpr int ColourBits = 8;
    constexpr int DotsPerInch = 96;
    media.type = litehtml::media_type_screen;
    media.width = width;
    media.height = height;
    media.device_width = deviceWidth;
    media.device_height = deviceHeight;
    media.color = ColourBits;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = DotsPerInch;
}
