#include "graphics/FontFaces.h"

#include "graphics/Font.h"
#include "platform/Locale.h"

#include <cstring>

// Font files placed in the program by the build (fonts/CMakeLists.txt).
#define EMBEDDED_FONT_DATA(symbol)                                                                 \
    extern "C" const uint8_t symbol[];                                                             \
    extern "C" const uint8_t symbol##End[];
EMBEDDED_FONT_DATA(fontDataRobotoCondensedRegular)
EMBEDDED_FONT_DATA(fontDataRobotoCondensedBold)
EMBEDDED_FONT_DATA(fontDataIcons)
EMBEDDED_FONT_DATA(fontDataSymbols)
EMBEDDED_FONT_DATA(fontDataCjkRegular)
EMBEDDED_FONT_DATA(fontDataCjkBold)
#undef EMBEDDED_FONT_DATA

namespace {

// The names of the built-in faces, one object each, so that the face table's
// names are the embedded fonts' own pointers.
constexpr char RobotoRegularName[] = ":RobotoCondensedRegular";
constexpr char RobotoBoldName[] = ":RobotoCondensedBold";
constexpr char IconsName[] = ":KVKWIcons";
constexpr char CjkBoldName[] = ":Alibaba-PuHuiTi-Bold";

} // namespace

#define EMBEDDED_FONT(name, symbol)                                                                \
    {                                                                                              \
        name, symbol, static_cast<uint32_t>(symbol##End - symbol)                                  \
    }
const EmbeddedFont EMBEDDED_FONTS[EMBEDDED_FONT_COUNT + 1] = {
    EMBEDDED_FONT(RobotoRegularName, fontDataRobotoCondensedRegular),
    EMBEDDED_FONT(RobotoBoldName, fontDataRobotoCondensedBold),
    EMBEDDED_FONT(IconsName, fontDataIcons),
    EMBEDDED_FONT(FALLBACK_FACE_NAME, fontDataSymbols),
    EMBEDDED_FONT(CJK_FALLBACK_FACE_NAME, fontDataCjkRegular),
    EMBEDDED_FONT(CjkBoldName, fontDataCjkBold),
    {nullptr, nullptr, 0},
};
#undef EMBEDDED_FONT

const char* const FONT_FACES[FONT_FACE_COUNT] = {
    RobotoRegularName,  RobotoBoldName,         RobotoBoldName, IconsName,
    FALLBACK_FACE_NAME, CJK_FALLBACK_FACE_NAME, CjkBoldName,    CjkBoldName,
};

const int FONT_PIXEL_SIZES[FONT_SIZE_COUNT] = {12, 24, 28, 40, 60, 15, 22,
                                               26, 48, 12, 20, 22, 36, 54};

uint16_t fontScalePercent = 100;

const FontDef FONT_DEFS[FONT_DEF_COUNT] = {
    {0, 1},  // 0: regular 24, role 0
    {2, 1},  // 1: bold 24, role 1
    {1, 2},  // 2: bold 28, role 2
    {0, 0},  // 3: regular 12, role 3
    {1, 4},  // 4: bold 60, role 4
    {1, 3},  // 5: bold 40, role 5
    {0, 6},  // 6: regular 22, FONT_NORMAL
    {2, 6},  // 7: bold 22, FONT_BOLD
    {0, 5},  // 8: regular 15, FONT_MINI
    {1, 7},  // 9: bold 26, FONT_BIG
    {1, 8},  // 10: bold 48, FONT_MAXI
    {5, 10}, // 11: Chinese/Japanese regular 20, role 0
    {7, 10}, // 12: Chinese/Japanese bold 20, role 1
    {6, 11}, // 13: Chinese/Japanese bold 22, role 2
    {5, 9},  // 14: Chinese/Japanese regular 12, role 3
    {6, 13}, // 15: Chinese/Japanese bold 54, role 4
    {6, 12}, // 16: Chinese/Japanese bold 36, role 5
    {0, 0},  // 17: unused
    {0, 0},  // 18: unused
    {0, 0},  // 19: unused
};

const EmbeddedFont* findEmbeddedFont(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The face table passes the fonts' own names: found by their address.
    for (const EmbeddedFont* font = EMBEDDED_FONTS; font->name != nullptr; ++font) {
        if (font->name == name)
            return font;
    }
    for (const EmbeddedFont* font = EMBEDDED_FONTS; font->name != nullptr; ++font) {
        if (std::strcmp(font->name, name) == 0)
            return font;
    }
    return nullptr;
}

bool isCjkFont(const EmbeddedFont* font)
{
    return font == &EMBEDDED_FONTS[4] || font == &EMBEDDED_FONTS[5];
}

namespace {

SelectedLanguageSource languageSource = nullptr;

int selectedLanguage()
{
    return languageSource != nullptr ? languageSource() : -1;
}

} // namespace

void setSelectedLanguageSource(SelectedLanguageSource source)
{
    languageSource = source;
}

bool selectedLanguageIsChinese()
{
    return appLocale().isChinese(selectedLanguage());
}

bool selectedLanguageIsJapanese()
{
    return appLocale().isJapanese(selectedLanguage());
}
