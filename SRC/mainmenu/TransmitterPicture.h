#pragma once

class ImageData;

// The built-in pictures of the transmitter's front, 448 x 368 pixels, 24 bits
// per pixel (blue, green, red): one per hardware variant (true: the KW
// variant). Each is drawn on first use from the positions of the control
// marks (controlMarkRects), so every mark lies on its control, and lives for
// the whole run. Firmware thread only.
const ImageData& transmitterPicture(bool kwVariant);
