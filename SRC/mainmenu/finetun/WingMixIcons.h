#pragma once

class ImageData;

// Pictures of the tail mix screens, 8-bit alpha, seen from behind.
// A V-tail, 100 x 40: the fuselage with two fins spread upwards, each
// carrying its moving surface.
const ImageData& vTailPicture();
// A tail with two separate elevator halves and a fin, 96 x 40.
const ImageData& ailevatorPicture();
