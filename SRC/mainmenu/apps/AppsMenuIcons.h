#pragma once

#include <cstdint>

class ImageData;

// The pictures of the Applications menu's own entries (24 x 20, 8-bit alpha
// masks drawn in the entry's text colour) and the branch mark of the file
// browser's attached devices. Drawn once on first use and kept for the whole
// run.
enum class AppsMenuIcon : uint8_t
{
    Slideshow,   // 24 x 20: a framed landscape picture
    Microphone,  // 24 x 20: a microphone on its stand
    FileBrowser, // 24 x 20: an open folder with a page in it
    UserApps,    // 24 x 20: a program window with a script in it
    Branch,      // 12 x 16: the corner that joins a device to its parent
};

inline constexpr int AppsMenuIconCount = int(AppsMenuIcon::Branch) + 1;

const ImageData& appsMenuIcon(AppsMenuIcon icon);
