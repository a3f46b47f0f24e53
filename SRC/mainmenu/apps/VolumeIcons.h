#pragma once

class ImageData;

// The audio player's volume keys: a loudspeaker with a minus (down) or a
// plus (up), 26 x 20, 1 bit per pixel; drawn once on first use.
const ImageData& volumeIcon(bool up);
