#pragma once

class ImageData;

// The unnamed pictures of the home screen and the header bar: model-type
// symbols of the model tile, the gyro-system logo, the radio-off symbol and
// the logo shown on an empty page. Drawn once from shape lists on first use
// and kept for the whole run; 1-bit masks or 8-bit alpha masks, drawn in the
// current colour.
enum class HomePicture : int
{
    Helicopter,    // 42 x 20
    GyroSystem,    // 96 x 32
    Quadcopter,    // 30 x 24
    Aeroplane,     // 39 x 28
    Transmitter,   // 30 x 24
    TransmitterKw, // 30 x 24
    RadioOff,      // 30 x 22, 1 bit
    HomeLogo,      // 205 x 59, 8 bits
};
inline constexpr int HomePictureCount = int(HomePicture::HomeLogo) + 1;

const ImageData& homePicture(HomePicture picture);
