#pragma once

class ImageData;

// Pictures of the curve and mix screens, 1 bit per pixel.
// An S-shaped curve on a dashed axis, 53 x 22: opens a function's curve
// editor.
const ImageData& functionCurveIcon();
// A mixing point feeding an S-shaped curve, 53 x 22: opens a free mix's
// curve editor.
const ImageData& mixerCurveIcon();
// Two control surfaces from behind, 40 x 16: both level (a mix that moves
// them the same way), or deflected in opposite senses.
const ImageData& surfacesIcon(bool sameDirection);
