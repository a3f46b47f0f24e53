#pragma once

#include <cstdint>

class ImageData;

// The model menu's own pictures, drawn once on first use with the built-in
// icon renderer and kept for the whole run: the small model-type pictures
// of the model list, and the wing, tail, helicopter and flybarless-unit
// drawings of the basic properties and the Model menu's picture entry (alpha masks drawn in the
// current colour unless 1 bit per pixel).
enum class ModelPicture : uint8_t
{
    ListAero,    // 39 x 28, 1 bit
    ListGeneral, // 30 x 24, 1 bit
    ListCopter,  // 30 x 24, 1 bit
    ListHeli,    // 42 x 20, 8 bits
    Wing,        // 310 x 40, 8 bits: wing outline, surfaces hinged at y 30
    Tail,        // 96 x 40, 8 bits: one elevator, one rudder
    VTail,       // 100 x 40, 8 bits
    TwinTail,    // 96 x 40, 8 bits: two elevators, two rudders
    Heli,        // 80 x 80, 8 bits
    Flybarless,  // 96 x 32, 8 bits: the external flybarless unit
    MenuImage,   // 24 x 20, 8 bits: the Model menu's Model Image & Colors entry
};

inline constexpr int ModelPictureCount = int(ModelPicture::MenuImage) + 1;

const ImageData& modelPicture(ModelPicture picture);

// The small list picture of a "Model-Type" (any other value: General).
const ImageData& modelTypePicture(int32_t modelType);
