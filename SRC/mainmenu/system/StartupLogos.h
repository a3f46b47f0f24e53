#pragma once

class Canvas;

// The two logos of the start-up screens: the maker's logo (205 x 59, an
// alpha mask in theme colour 1) at content position (0, 50) and the
// transmitter's colour logo (218 x 53) at (242, 55).
void paintStartupLogos(Canvas& canvas);
