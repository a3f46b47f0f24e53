#pragma once

#include <cstdint>

class ImageData;

// The colour pictures built into the program, as constant 32-bit images
// (blue, green, red, alpha; transparent around the drawing).
enum class BuiltinPicture : uint8_t
{
    Logo, // 218 x 53, the start-up logo of the home screens
};

inline constexpr int BuiltinPictureCount = int(BuiltinPicture::Logo) + 1;

// The picture's image, drawn on first use; valid for the whole run.
const ImageData& builtinPicture(BuiltinPicture picture);
