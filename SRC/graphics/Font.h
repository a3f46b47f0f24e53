#pragma once

// Text in the built-in fonts: font ids, glyphs and text metrics.
//
// A font id is a signed 32-bit number: bits 0-10 (id & FONT_ID_MASK) select
// one of the FONT_DEF_COUNT font definitions (face and pixel size, see
// FontFaces.h); the bits above are text-style flags that callers combine with
// it. The font code ignores the flags, so 6 | FONT_GRAYED measures and draws
// exactly like 6. Ids outside 0..19 after masking give empty glyphs and
// metrics of 0.
//
// Glyphs are rendered by FreeType through its cache subsystem (character-map
// and image caches, at most 204,800 bytes of rendered glyphs). The engine is
// brought up by the first Font construction and lives in the firmware heap
// until the program ends: the firmware pool must not be reset after that.
// Nothing here fails loudly: a missing glyph, a face that cannot be opened or
// an engine that failed to start give empty glyphs and metrics of 0.
//
// Not thread-safe: used on the firmware thread (and once, before it starts,
// by the host window's construction).

#include <cstdint>

inline constexpr int32_t FONT_ID_MASK = 0x7FF;

// Text-style flags carried above the font id bits.
inline constexpr int32_t FONT_REVERSED = 0x800;
inline constexpr int32_t FONT_GRAYED = 0x1000;
inline constexpr int32_t FONT_XOR = 0x2000;
inline constexpr int32_t FONT_OR = 0x4000;
inline constexpr int32_t FONT_AND = 0x8000;

// Font ids of the Lua constants.
inline constexpr int32_t FONT_NORMAL = 6;
inline constexpr int32_t FONT_BOLD = 7;
inline constexpr int32_t FONT_MINI = 8;
inline constexpr int32_t FONT_BIG = 9;
inline constexpr int32_t FONT_MAXI = 10;

// Text roles 0..5: 0 normal, 1 bold, 2 larger bold, 3 small, 4 and 5 large bold.
inline constexpr int FONT_ROLE_COUNT = 6;

// Face index of the icon font (pictograms at private code points 0x2..0x15);
// reachable only through loadGlyph, never through a font id.
inline constexpr int FONT_FACE_ICONS = 3;

// One rendered glyph. The pixels are an 8-bit coverage mask (0 transparent,
// 255 full), `width` bytes per row, top row first. They belong to the glyph
// cache and stay valid only until the next glyph lookup: draw them at once.
// A glyph that cannot be found or rendered has every field 0.
struct Glyph
{
    const uint8_t* pixels = nullptr; // null for an empty glyph (e.g. space)
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0; // 8 for every rendered glyph
    // Bitmap top (from the baseline, positive upwards) minus the font's
    // ascent: drawing the bitmap's top row at y - topOffset puts the baseline
    // at y + ascent.
    int16_t topOffset = 0;
    int16_t leftBearing = 0; // pixels from the pen position to the first column
    int16_t advance = 0;     // whole pixels the pen moves after the glyph
};

// A handle holding one font id. Constructing one brings the font engine up
// the first time (a failed start is never retried); destroying one does
// nothing.
class Font
{
public:
    explicit Font(int32_t fontId);

    int32_t id() const { return fontId; }

    // The glyph of a code point in this font's face and pixel size, with the
    // fallback to the symbols face for code points the face lacks.
    Glyph glyph(uint32_t codePoint) const;

private:
    int32_t fontId;
};

// Font id of a text role (0..5): the role itself, or role + 11 when the
// selected language is Chinese or Japanese (tested at every call, so text
// painted after a language change uses the new fonts; the Chinese and
// Japanese faces also follow it). Roles outside 0..5 are taken as role 0.
int32_t fontForRole(int role);

// Where the fonts learn the settings' selected language: a function giving
// its index among the languages listed by appLocale(). Until one is set (and
// after setting null) no language is selected, so the Latin fonts are used.
using SelectedLanguageSource = int (*)();
void setSelectedLanguageSource(SelectedLanguageSource source);

// Pixel size of a font id: the nominal size scaled by fontScalePercent,
// (nominal * percent + 50) / 100; 0 for an id outside the table.
int fontPixelSize(int32_t fontId);

// The glyph of a code point in a face (index into FONT_FACES) at a pixel
// size; all fields 0 when it cannot be found or rendered. The top offset is
// measured against the ascent of the requested face even when the glyph
// comes from the fallback face.
Glyph loadGlyph(uint32_t codePoint, int faceIndex, int pixelSize);

// Advance of one code point in whole pixels; 0 when there is no glyph.
int glyphAdvance(int32_t fontId, uint32_t codePoint);

// Sum of the advances of at most maxChars code points of a UTF-8 text; 0 for
// a null text or maxChars <= 0. Decoding stops at the terminating zero or the
// first invalid sequence. Equals the pen movement of drawing the same text.
int textWidth(int32_t fontId, const char* text, int32_t maxChars = 0x7FFFFFFF);

// A value that changes whenever the same text in the same font id could
// render differently: the faces the selected language chooses for Chinese and
// Japanese characters and the size scale.
uint32_t fontRenderState();

// Ascent (face ascender) and line height (baseline-to-baseline distance) in
// pixels, both rounded up; 0 when the face cannot be obtained.
int fontAscent(int32_t fontId);
int fontHeight(int32_t fontId);
