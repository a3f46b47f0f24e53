#pragma once

class ImageData;

// Pictures of the helicopter and snap-roll screens.
// An antenna mast sending radio waves, 58 x 22, 8-bit alpha: opens the
// wireless modes.
const ImageData& antennaIcon();
// A snap direction, 30 x 13, 1 bit: an arrow up (directions 0 and 2) or down
// (1 and 3) beside an arrow right (0 and 1) or left (2 and 3).
const ImageData& snapDirectionIcon(int direction);
// A left-pointing arrow head, 11 x 8, 1 bit: the marker of a control's value.
const ImageData& leftArrowMarker();
