#pragma once

#include "platform/String.h"

#include <cstdint>

// The firmware's own screenshots: "ScreenNNN.png" in the working folder,
// NNN = 001..999, one above the highest number already there (names compared
// without regard to case; numbers of 1000 and above are ignored), written as
// 8-bit RGB PNG files of the 480 x 480 display.

// Writes the display's back buffer (lcdFrameBuffer). On success the file's
// name ("Screen013.png") is appended to *fileName when one is given.
// 0; 1 when memory or the encoding fails; 2 when there is no display;
// 5 when the folder cannot be listed or Screen999.png exists (nothing is
// written); the code of saveFile (FileSave.h) when the file cannot be
// written (nothing is left behind).
int saveScreenshot(String* fileName);

// The same from a 480 x 480 frame of red, green, blue bytes (rows of 1440).
int saveScreenshotOf(const uint8_t* frame, String* fileName);
