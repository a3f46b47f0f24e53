#pragma once

#include <cstdint>

class ImageData;

// The small pictures built into the program (arrows, check marks, model types,
// media controls, tools), as constant images: 1 bit per pixel (masks drawn in
// the current colour) or 8-bit alpha masks. Each has a name beginning with
// ':' by which Lua applications and the image widget reach it.
enum class BuiltinIcon : uint8_t
{
    SndOn,       // ":sndOn"       8 x 16, 1 bit
    SndOff,      // ":sndOff"     12 x 16, 1 bit
    Left,        // ":left"       22 x 22, 1 bit
    Right,       // ":right"      22 x 22, 1 bit
    Up,          // ":up"         22 x 22, 1 bit
    Down,        // ":down"       22 x 22, 1 bit
    Ok,          // ":ok"         16 x 14, 1 bit
    Edit,        // ":edit"       16 x 16, 1 bit
    OkBig,       // ":okBig"      20 x 20, 1 bit
    ListBig,     // ":listBig"    20 x 20, 1 bit
    Cross,       // ":cross"      16 x 14, 1 bit
    Wait,        // ":wait"       16 x 14, 8 bits
    CrossBig,    // ":crossBig"   20 x 20, 1 bit
    List,        // ":list"       15 x 15, 8 bits
    ModelG,      // ":modelG"     67 x 56, 1 bit
    ModelGKW,    // ":modelGKW"   67 x 56, 1 bit
    ModelAir,    // ":modelAir"   63 x 56, 1 bit
    ModelHeli,   // ":modelHeli"  72 x 56, 1 bit
    ModelCopter, // ":modelCopter" 63 x 56, 1 bit
    Servo,       // ":servo"      54 x 24, 8 bits
    Play,        // ":play"       11 x 18, 1 bit
    Stop,        // ":stop"       16 x 16, 1 bit
    Inc,         // ":inc"        16 x 16, 1 bit
    Dec,         // ":dec"        16 x 16, 1 bit
    Music,       // ":music"      16 x 16, 8 bits
    Folder,      // ":folder"     17 x 16, 8 bits
    Global,      // ":global"     31 x 16, 1 bit
    Single,      // ":single"     30 x 16, 1 bit
    Rec,         // ":rec"        14 x 14, 1 bit
    StopSmall,   // ":stopSmall"  14 x 14, 1 bit
    Refresh,     // ":refresh"    16 x 16, 8 bits
    Tools,       // ":tools"      25 x 23, 1 bit
    Add,         // ":add"        30 x 23, 1 bit
    Delete,      // ":delete"     30 x 23, 1 bit
    GraphBig,    // ":graphBig"   44 x 20, 8 bits
    Graph,       // ":graph"      16 x 16, 8 bits
    Forward,     // ":forward"    34 x 23, 1 bit
    Backward,    // ":backward"   34 x 23, 1 bit
    ZoomIn,      // ":zoomIn"     38 x 23, 1 bit
    ZoomOut,     // ":zoomOut"    38 x 23, 1 bit
    Key,         // ":key"        58 x 22, 8 bits
    File,        // ":file"       16 x 16, 8 bits
    Timer,       // ":timer"      24 x 20, 8 bits
    Backspace,   // ":backspace"  36 x 18, 8 bits
    Download,    // ":download"   28 x 23, 8 bits
    Browser,     // ":browser"    31 x 23, 8 bits
    Help,        // ":help"       24 x 20, 8 bits
};

inline constexpr int BuiltinIconCount = int(BuiltinIcon::Help) + 1;

// Draws every icon now (about 10 ms) instead of at the first use, so that a
// caller that must answer quickly never draws them.
void prepareBuiltinIcons();
// The icon's image; valid for the whole run, never freed.
const ImageData& builtinIcon(BuiltinIcon icon);
// The icon's name, e.g. ":help".
const char* builtinIconName(BuiltinIcon icon);
// The icon whose name equals the text exactly (case matters, the colon is part
// of the name), or null when there is none or the text is null.
const ImageData* iconByName(const char* name);
