#pragma once

class ImageData;

// The soft-key icon of the servo setup's output hold: a receiver with a
// padlock, 45 x 22, 1 bit per pixel; drawn once on first use.
const ImageData& outputHoldIcon();
