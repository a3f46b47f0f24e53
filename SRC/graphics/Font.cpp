#include "graphics/Font.h"

#include "graphics/FontEngine.h"
#include "graphics/FontFaces.h"
#include "platform/String.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr int32_t kCjkFontOffset = 11;
// fontRenderState's bit for the Japanese faces; the scale takes the bits below.
constexpr uint32_t kJapaneseFacesBit = 1u << 16;

const FontDef* fontDefOf(int32_t fontId)
{
    const int32_t index = fontId & FONT_ID_MASK;
    return index < FONT_DEF_COUNT ? &FONT_DEFS[index] : nullptr;
}

// Advances of the code points below AsciiEnd by font id, found while the
// fonts' state was `state`; Unknown for one not found yet.
constexpr uint32_t AsciiEnd = 128;
constexpr int16_t Unknown = INT16_MIN;
struct AdvanceTable
{
    uint32_t state = 0;
    bool filled = false;
    int16_t advance[FONT_DEF_COUNT][AsciiEnd];
};
AdvanceTable advanceTable;

const char* faceNameOf(int32_t fontId)
{
    const FontDef* def = fontDefOf(fontId);
    return def != nullptr ? FONT_FACES[def->faceIndex] : nullptr;
}

int scaledFontMetric(int32_t fontId, FT_Short FT_FaceRec::*metric)
{
    FT_Face face = lookupFontFace(faceNameOf(fontId));
    return face != nullptr ? scaleFaceMetric(face, face->*metric, fontPixelSize(fontId)) : 0;
}

// The ascent and line height of the font ids whose face the language does
// not choose, kept while the size scale stays; painters ask every frame.
struct LineMetrics
{
    bool known = false;
    uint16_t scale = 0;
    int ascent = 0;
    int height = 0;
};
LineMetrics lineMetrics[FONT_DEF_COUNT];

// The metrics of a font id; null when they cannot be kept (no face now, or
// one the language chooses), so the caller measures.
const LineMetrics* keptLineMetrics(int32_t fontId)
{
    const FontDef* def = fontDefOf(fontId);
    if (def == nullptr || initFontEngine() != FT_Err_Ok)
        return nullptr;
    LineMetrics& kept = lineMetrics[fontId & FONT_ID_MASK];
    if (kept.known && kept.scale == fontScalePercent)
        return &kept;
    const char* faceName = FONT_FACES[def->faceIndex];
    if (isCjkFont(findEmbeddedFont(faceName)))
        return nullptr;
    FT_Face face = lookupFontFace(faceName);
    if (face == nullptr)
        return nullptr;
    const int size = fontPixelSize(fontId);
    kept = {true, fontScalePercent, scaleFaceMetric(face, face->ascender, size),
            scaleFaceMetric(face, face->height, size)};
    return &kept;
}

} // namespace

Font::Font(int32_t fontId) : fontId(fontId)
{
    initFontEngine();
}

Glyph Font::glyph(uint32_t codePoint) const
{
    const FontDef* def = fontDefOf(fontId);
    if (def == nullptr)
        return Glyph{};
    return loadGlyph(codePoint, def->faceIndex, fontPixelSize(fontId));
}

int32_t fontForRole(int role)
{
    if (role < 0 || role >= FONT_ROLE_COUNT)
        role = 0;
    if (selectedLanguageIsChinese() || selectedLanguageIsJapanese())
        return role + kCjkFontOffset;
    return role;
}

int fontPixelSize(int32_t fontId)
{
    const FontDef* def = fontDefOf(fontId);
    if (def == nullptr)
        return 0;
    return (FONT_PIXEL_SIZES[def->sizeIndex] * fontScalePercent + 50) / 100;
}

Glyph loadGlyph(uint32_t codePoint, int faceIndex, int pixelSize)
{
    if (faceIndex < 0 || faceIndex >= FONT_FACE_COUNT)
        return Glyph{};
    // The baseline follows the requested face, even for a fallback glyph.
    const char* faceName = FONT_FACES[faceIndex];
    FT_Face face = lookupFontFace(faceName);
    const int ascent = face != nullptr ? scaleFaceMetric(face, face->ascender, pixelSize) : 0;
    FT_BitmapGlyph image = nullptr;
    if (!lookupGlyphImage(codePoint, faceName, pixelSize, &image))
        return Glyph{};
    Glyph glyph;
    glyph.pixels =
        image->bitmap.rows > 0 && image->bitmap.width > 0 ? image->bitmap.buffer : nullptr;
    glyph.width = static_cast<uint16_t>(image->bitmap.width);
    glyph.height = static_cast<uint16_t>(image->bitmap.rows);
    glyph.bitsPerPixel = 8;
    glyph.topOffset = static_cast<int16_t>(image->top - ascent);
    glyph.leftBearing = static_cast<int16_t>(image->left);
    glyph.advance = static_cast<int16_t>(image->root.advance.x >> 16);
    return glyph;
}

namespace {

// The advance of a glyph found; false when there is none (or it could not
// be found now).
bool findAdvance(const FontDef& def, int32_t fontId, uint32_t codePoint, int& advance)
{
    FT_BitmapGlyph image = nullptr;
    if (!lookupGlyphImage(codePoint, FONT_FACES[def.faceIndex], fontPixelSize(fontId), &image))
        return false;
    advance = static_cast<int16_t>(image->root.advance.x >> 16);
    return true;
}

// The advance table for the fonts' state now: emptied when it changed.
AdvanceTable& currentAdvances()
{
    // The engine's start takes part: a glyph found by a running engine is
    // not found by one that failed.
    const uint32_t state = fontRenderState() ^ (initFontEngine() == FT_Err_Ok ? 0 : ~0u);
    if (!advanceTable.filled || advanceTable.state != state) {
        for (auto& font : advanceTable.advance)
            std::fill(std::begin(font), std::end(font), Unknown);
        advanceTable.state = state;
        advanceTable.filled = true;
    }
    return advanceTable;
}

} // namespace

int glyphAdvance(int32_t fontId, uint32_t codePoint)
{
    const FontDef* def = fontDefOf(fontId);
    int advance = 0;
    if (def == nullptr || !findAdvance(*def, fontId, codePoint, advance))
        return 0;
    return advance;
}

int textWidth(int32_t fontId, const char* text, int32_t maxChars)
{
    const FontDef* def = fontDefOf(fontId);
    if (text == nullptr || def == nullptr)
        return 0;
    // Texts are mostly ASCII: their advances come from the table.
    int16_t* known = currentAdvances().advance[fontId & FONT_ID_MASK];
    int width = 0;
    uint32_t codePoint = 0;
    for (int32_t count = 0; count < maxChars; ++count) {
        text = String::decodeUtf8(text, &codePoint);
        if (text == nullptr)
            break;
        int advance = 0;
        if (codePoint >= AsciiEnd) {
            findAdvance(*def, fontId, codePoint, advance);
        } else if (known[codePoint] != Unknown) {
            advance = known[codePoint];
        } else if (findAdvance(*def, fontId, codePoint, advance)) {
            known[codePoint] = int16_t(advance);
        }
        width += advance;
    }
    return width;
}

int fontAscent(int32_t fontId)
{
    const LineMetrics* kept = keptLineMetrics(fontId);
    return kept != nullptr ? kept->ascent : scaledFontMetric(fontId, &FT_FaceRec::ascender);
}

int fontHeight(int32_t fontId)
{
    const LineMetrics* kept = keptLineMetrics(fontId);
    return kept != nullptr ? kept->height : scaledFontMetric(fontId, &FT_FaceRec::height);
}

uint32_t fontRenderState()
{
    return uint32_t(fontScalePercent) | (selectedLanguageIsJapanese() ? kJapaneseFacesBit : 0);
}
