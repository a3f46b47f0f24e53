#pragma once

#include <cstdint>

class ImageData;

// The built-in pictures of the Wireless Modes/Trainer screen.
enum class TrainerPicture : uint8_t
{
    AntennaOn,  // 30 x 23, 8 bits: a radiating antenna (soft key)
    AntennaOff, // 30 x 23, 8 bits: the antenna struck through (soft key)
    RadioOff,   // 30 x 22, 1 bit: crossed-out radio waves
};

inline constexpr int TrainerPictureCount = int(TrainerPicture::RadioOff) + 1;

const ImageData& trainerPicture(TrainerPicture picture);
