#pragma once

// The tables that turn a font id into a face and a pixel size, and the font
// files built into the program.

#include <cstdint>

// A font file built into the program. Face names start with ':' and are the
// names by which faces are opened; the Chinese/Japanese entries are font
// collections whose face is chosen by the selected language.
struct EmbeddedFont
{
    const char* name;
    const uint8_t* data;
    uint32_t size;
};

inline constexpr int EMBEDDED_FONT_COUNT = 6;

// The six built-in fonts, ended by an entry with a null name:
// 0 ":RobotoCondensedRegular", 1 ":RobotoCondensedBold", 2 ":KVKWIcons",
// 3 ":NotoSansSymbols2-Regular", 4 ":Alibaba-PuHuiTi-Regular",
// 5 ":Alibaba-PuHuiTi-Bold".
extern const EmbeddedFont EMBEDDED_FONTS[EMBEDDED_FONT_COUNT + 1];

// Embedded entry of a ':' face name, or null when no entry has that name.
const EmbeddedFont* findEmbeddedFont(const char* name);

// True for the entries that hold the Chinese and Japanese glyphs.
bool isCjkFont(const EmbeddedFont* font);

// The settings' selected language, through the source given to
// setSelectedLanguageSource (Font.h) and the languages listed by appLocale().
bool selectedLanguageIsChinese();
bool selectedLanguageIsJapanese();

inline constexpr const char* FALLBACK_FACE_NAME = ":NotoSansSymbols2-Regular";
// Second fallback: Chinese and Japanese characters in a Latin font (a
// language's own name in the language list).
inline constexpr const char* CJK_FALLBACK_FACE_NAME = ":Alibaba-PuHuiTi-Regular";

inline constexpr int FONT_FACE_COUNT = 8;
// Face names by face index (3 is the icon font, see FONT_FACE_ICONS).
extern const char* const FONT_FACES[FONT_FACE_COUNT];

inline constexpr int FONT_SIZE_COUNT = 14;
// Nominal pixel sizes by size index.
extern const int FONT_PIXEL_SIZES[FONT_SIZE_COUNT];

// Scale applied to every nominal size, in percent; always 100.
extern uint16_t fontScalePercent;

struct FontDef
{
    int32_t faceIndex;
    int32_t sizeIndex;
};

inline constexpr int FONT_DEF_COUNT = 20;
// Font definitions by font id (id & FONT_ID_MASK).
extern const FontDef FONT_DEFS[FONT_DEF_COUNT];
