/*
 * Checks the font engine from face lookup to finished glyphs, widths and line metrics, with
 * embedded fonts and a font file. A font id selects a face and a pixel size; the selected language
 * and the global size scale change what the same id gives, so several tests ask once, change that
 * state and ask again. The state outlives a test, so the test or the tear-down puts it back. Where
 * the heap is reset, the engine goes down first because its faces live there. The last test only
 * writes a picture.
 */
#include "graphics/Font.h"
#include "graphics/FontEngine.h"
#include "graphics/FontFaces.h"
#include "graphics/FontFileStream.h"
#include "graphics/FreeTypeMemory.h"
#include "graphics/ImageFile.h"
#include "platform/FirmwareHeap.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSymbolOnly = 0x265E;  // chess knight: in the symbols face only
constexpr uint32_t kNowhere = 0xE000;     // private use: in no built-in face
constexpr uint32_t kHanStraight = 0x76F4; // drawn differently in Chinese and Japanese

// Scales the face's own ascender from font units to pixels, without going through a font id. A
// face that cannot be found gives 0.
int ascentOfFace(const char* faceName, int pixelSize)
{
    FT_Face face = lookupFontFace(faceName);
    return face != nullptr ? scaleFaceMetric(face, face->ascender, pixelSize) : 0;
}

// Adds up the coverage bytes, so 0 means that nothing would be visible. It reads one byte per
// pixel with no padding between rows, and a glyph without pixels counts as 0.
int inkOf(const Glyph& glyph)
{
    int ink = 0;
    for (int i = 0; glyph.pixels != nullptr && i < glyph.width * glyph.height; ++i)
        ink += glyph.pixels[i];
    return ink;
}

// Copies the pixels, so that a glyph can still be compared after other glyphs were loaded or the
// language was changed.
std::vector<uint8_t> pixelsOf(const Glyph& glyph)
{
    if (glyph.pixels == nullptr)
        return {};
    return std::vector<uint8_t>(glyph.pixels, glyph.pixels + glyph.width * glyph.height);
}

class FontTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        // Constructing a font starts the engine; the check after it ends the test here if the
        // engine could not start, before the body runs.
        Font engineStarter(0);
        ASSERT_EQ(FT_Err_Ok, initFontEngine());
    }
    void TearDown() override
    {
        // The language source is global and would otherwise stay in force for the next test.
        setSelectedLanguageSource(nullptr);
        TempWorkDir::TearDown();
    }

    // Lists the languages en, jp and zh (in that order) under ./Lang.
    static void listLanguages()
    {
        for (const char* code : {"en", "jp", "zh"})
            std::filesystem::create_directories(std::string("Lang/") + code);
        appLocale().scanLanguages();
    }
};

TEST_F(FontTest, PixelSizesFollowTheFontTable)
{
    // The position is the font id: the first row holds ids 0 to 9, the second 10 to 19. Id 20 is
    // therefore the first one without a size.
    const int expected[FONT_DEF_COUNT] = {24, 24, 28, 12, 60, 40, 22, 22, 15, 26,
                                          48, 20, 20, 22, 12, 54, 36, 12, 12, 12};
    for (int id = 0; id < FONT_DEF_COUNT; ++id)
        EXPECT_EQ(expected[id], fontPixelSize(id)) << "font id " << id;
    EXPECT_EQ(22, fontPixelSize(FONT_NORMAL | FONT_GRAYED));
    EXPECT_EQ(0, fontPixelSize(20));
}

TEST_F(FontTest, LatinMetricsComeFromTheFaceHeader)
{
    // Roboto Condensed: 2048 units per em, ascender 1900, line height 2400.
    struct Case
    {
        // Both metrics are rounded up to whole pixels. For id 0 at 24 pixels the ascent is 1900 *
        // 24 / 2048 = 22.3, giving 23, and the height is 2400 * 24 / 2048 = 28.1, giving 29.
        int32_t id;
        int ascent;
        int height;
    } cases[] = {{0, 23, 29}, {1, 23, 29}, {3, 12, 15}, {FONT_NORMAL, 21, 26}, {FONT_MAXI, 45, 57}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.ascent, fontAscent(c.id)) << "font id " << c.id;
        EXPECT_EQ(c.height, fontHeight(c.id)) << "font id " << c.id;
    }
}

TEST_F(FontTest, EveryFontIdLoadsAndRenders)
{
    for (int32_t id = 0; id < FONT_DEF_COUNT; ++id) {
        SCOPED_TRACE(id);
        const Font font(id);
        EXPECT_GT(fontAscent(id), 0);
        EXPECT_GT(fontHeight(id), fontAscent(id));
        const Glyph glyph = font.glyph('A');
        EXPECT_EQ(8, glyph.bitsPerPixel);
        EXPECT_GT(inkOf(glyph), 0);
        EXPECT_GT(glyph.advance, 0);
        EXPECT_LE(glyph.height, fontHeight(id));
        // Drawn at y - topOffset, the capital sits on the baseline at y + ascent.
        EXPECT_LE(-glyph.topOffset + glyph.height, fontAscent(id) + 1);
        // The offset is zero or negative here, which puts the glyph's first row on or below the
        // top of the line.
        EXPECT_GE(-glyph.topOffset, 0);
    }
    // These are the ids the roles switch to for Chinese and Japanese, so each must show a Han
    // character.
    for (int32_t id = 11; id <= 16; ++id)
        EXPECT_GT(inkOf(Font(id).glyph(0x4E2D)), 0) << "font id " << id;
}

TEST_F(FontTest, FlagBitsDoNotChangeTheFont)
{
    const Glyph plain = Font(FONT_NORMAL).glyph('g');
    // Taken before the second glyph is loaded, so the comparison does not depend on how long the
    // first one's pixels stay in place.
    const std::vector<uint8_t> plainPixels = pixelsOf(plain);
    const Glyph grayed = Font(FONT_NORMAL | FONT_GRAYED | FONT_REVERSED).glyph('g');
    EXPECT_EQ(plain.width, grayed.width);
    EXPECT_EQ(plain.height, grayed.height);
    EXPECT_EQ(plain.topOffset, grayed.topOffset);
    EXPECT_EQ(plainPixels, pixelsOf(grayed));
    EXPECT_EQ(textWidth(FONT_NORMAL, "Throttle"), textWidth(FONT_NORMAL | FONT_XOR, "Throttle"));
    EXPECT_EQ(fontHeight(FONT_NORMAL), fontHeight(FONT_NORMAL | FONT_AND));
}

TEST_F(FontTest, SpaceHasAdvanceButNoPixels)
{
    const Glyph space = Font(0).glyph(' ');
    EXPECT_EQ(nullptr, space.pixels);
    EXPECT_EQ(0, space.width);
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.advance, glyphAdvance(0, ' '));
}

TEST_F(FontTest, TextWidthSumsTheAdvances)
{
    const char* text = "Model 12";
    int sum = 0;
    // The text is plain ASCII, so each byte is a whole character. The exact match with textWidth
    // also means that no kerning is applied between neighbours.
    for (const char* p = text; *p != 0; ++p)
        sum += glyphAdvance(0, static_cast<uint8_t>(*p));
    EXPECT_EQ(sum, textWidth(0, text));
    EXPECT_GT(textWidth(1, "Model 12"), textWidth(0, "Model 12")); // bold is wider
    // The pixel sizes are 48 and 22, a ratio of about 2.18, which leaves a little room above the
    // factor of 2.
    EXPECT_GT(textWidth(FONT_MAXI, "Model"), 2 * textWidth(FONT_NORMAL, "Model"));
    // Tabular digits: every digit advances alike.
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_EQ(glyphAdvance(0, '0'), glyphAdvance(0, static_cast<uint8_t>(digit)));
}

// Widths of the same text measured again follow the size scale and an
// engine that went down and came back.
TEST_F(FontTest, TextWidthFollowsTheFontsState)
{
    const char* text = "Model 12";
    const int plain = textWidth(FONT_NORMAL, text);
    // The scale is global, so a width remembered from 100 percent must not be returned now.
    fontScalePercent = 200;
    int doubled = 0;
    for (const char* p = text; *p != 0; ++p)
        doubled += glyphAdvance(FONT_NORMAL, static_cast<uint8_t>(*p));
    EXPECT_EQ(doubled, textWidth(FONT_NORMAL, text));
    // Asks for one and a half times the width and not for exactly twice, because advances are
    // whole pixels and need not double exactly.
    EXPECT_GT(doubled, plain + plain / 2);
    fontScalePercent = 100;
    EXPECT_EQ(plain, textWidth(FONT_NORMAL, text));
    // Shuts the engine down; the next measurement has to start it again and arrive at the same
    // width.
    resetFontEngineForTests();
    EXPECT_EQ(plain, textWidth(FONT_NORMAL, text));
}

// The face table's names and copies of them find the same embedded font.
TEST_F(FontTest, FaceNamesFindTheirEmbeddedFontByAddressOrText)
{
    for (const char* name : FONT_FACES) {
        // The copy has the same text at another address, so finding it requires comparing
        // characters and not just pointers.
        const std::string copy = name;
        const EmbeddedFont* font = findEmbeddedFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_STREQ(font->name, name);
        EXPECT_EQ(findEmbeddedFont(copy.c_str()), font) << name;
    }
    EXPECT_EQ(findEmbeddedFont(std::string(FALLBACK_FACE_NAME).c_str()), &EMBEDDED_FONTS[3]);
    EXPECT_EQ(findEmbeddedFont(":RobotoCondensed"), nullptr);
    EXPECT_EQ(findEmbeddedFont(nullptr), nullptr);
}

TEST_F(FontTest, TextWidthLimits)
{
    EXPECT_EQ(0, textWidth(0, nullptr));
    EXPECT_EQ(0, textWidth(0, ""));
    // The third argument counts characters, not bytes, and zero or less measures nothing.
    EXPECT_EQ(0, textWidth(0, "abc", 0));
    EXPECT_EQ(0, textWidth(0, "abc", -1));
    EXPECT_EQ(textWidth(0, "abc"), textWidth(0, "abcde", 3));
    // Multi-byte characters count once.
    EXPECT_EQ(textWidth(0, "\xC3\xA4\xC3\xB6"), textWidth(0, "\xC3\xA4\xC3\xB6xyz", 2));
    // Decoding stops before an invalid sequence.
    EXPECT_EQ(textWidth(0, "ab"), textWidth(0, "ab\x80yz"));
    // The lone 0x80 above cannot start a character; here a three-byte character is cut short by
    // the end of the text. Both leave just the width of "ab".
    EXPECT_EQ(textWidth(0, "ab"), textWidth(0, "ab\xE4\xB8"));
}

TEST_F(FontTest, SymbolsComeFromTheFallbackFaceOnTheRequestedBaseline)
{
    const int size = fontPixelSize(0);
    // Face index 4 has to be the face called FALLBACK_FACE_NAME, or the sum below would mix the
    // metrics of two faces.
    const Glyph direct = loadGlyph(kSymbolOnly, 4, size);
    const int directTop = direct.topOffset;
    ASSERT_GT(inkOf(direct), 0);
    const Glyph fallback = Font(0).glyph(kSymbolOnly);
    EXPECT_GT(inkOf(fallback), 0);
    EXPECT_GT(fallback.advance, 0);
    // The glyph's height above the baseline is its own face's ascent plus its offset; subtracting
    // the requested font's ascent gives the offset in that font's line. With example values of -5,
    // 26 and 23, the glyph rises 21 above the baseline and its new offset is -2.
    EXPECT_EQ(directTop + ascentOfFace(FALLBACK_FACE_NAME, size) - fontAscent(0),
              fallback.topOffset);
}

TEST_F(FontTest, ChineseAndJapaneseInALatinFontComeFromTheCjkFace)
{
    // A language list shows "日本語" and "中文" while English is selected.
    for (const uint32_t codePoint : {0x65E5u, 0x4E2Du, 0x8A9Eu}) {
        const Glyph glyph = Font(0).glyph(codePoint);
        EXPECT_GT(inkOf(glyph), 0) << std::hex << codePoint;
        // More than half the pixel size, here 12 of 24, is expected because Han characters are
        // about as wide as they are high.
        EXPECT_GT(glyph.advance, fontPixelSize(0) / 2) << std::hex << codePoint;
    }
    EXPECT_GT(textWidth(0, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), 2 * fontPixelSize(0));
}

TEST_F(FontTest, CodePointInNoFaceIsEmpty)
{
    const Glyph glyph = Font(0).glyph(kNowhere);
    EXPECT_EQ(nullptr, glyph.pixels);
    EXPECT_EQ(0, glyph.width);
    EXPECT_EQ(0, glyph.advance);
    EXPECT_EQ(0, glyph.bitsPerPixel);
    EXPECT_EQ(0, glyphAdvance(0, kNowhere));
    // The character is validly encoded, so it adds no width but does not stop decoding as an
    // invalid sequence does. The literal is split to keep the b out of the hex escape.
    EXPECT_EQ(textWidth(0, "ab"), textWidth(0, "a\xEE\x80\x80"
                                               "b"));
}

TEST_F(FontTest, UnknownFontIdsAndFacesGiveNothing)
{
    EXPECT_EQ(0, Font(20).glyph('A').width);
    EXPECT_EQ(0, fontHeight(FONT_ID_MASK));
    // FONT_FACE_COUNT is one past the last face index.
    EXPECT_EQ(0, loadGlyph('A', FONT_FACE_COUNT, 24).width);
    FT_BitmapGlyph image = nullptr;
    EXPECT_FALSE(lookupGlyphImage('A', ":NoSuchFont", 24, &image));
    EXPECT_EQ(nullptr, lookupFontFace(":NoSuchFont"));
}

TEST_F(FontTest, FaceRequesterOpensBuiltInNamesOnly)
{
    // A library of its own lets the test open faces without the running engine. Each opened face
    // is closed before the library is.
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    for (int i = 0; i < EMBEDDED_FONT_COUNT; ++i) {
        FT_Face face = nullptr;
        EXPECT_EQ(0, openFontFace(EMBEDDED_FONTS[i].name, library, &face))
            << EMBEDDED_FONTS[i].name;
        FT_Done_Face(face);
    }
    FT_Face face = nullptr;
    EXPECT_NE(0, openFontFace(":RobotoCondensed", library, &face));
    EXPECT_NE(0, openFontFace(nullptr, library, &face));
    // A name that is a path is tried as a file, and a missing file has its own error code.
    EXPECT_EQ(FT_Err_Cannot_Open_Resource, openFontFace("./missing.ttf", library, &face));
    FT_Done_FreeType(library);
    // The entry after the last font has a null name, so the table can also be walked without
    // knowing its count.
    EXPECT_EQ(nullptr, EMBEDDED_FONTS[EMBEDDED_FONT_COUNT].name);
}

TEST_F(FontTest, FontFilesOpenThroughTheFileLayer)
{
    const EmbeddedFont& roboto = EMBEDDED_FONTS[0];
    writeFile("font.ttf", std::string(reinterpret_cast<const char*>(roboto.data), roboto.size));
    resetFontEngineForTests(); // no face of this path cached yet
    // Measured with the engine down, so the later rise covers what opening the face takes from the
    // heap.
    const uint64_t usedBefore = heapUsedSize(firmwarePool());
    static const char path[] = "./font.ttf";
    FT_Face face = lookupFontFace(path);
    ASSERT_NE(nullptr, face);
    EXPECT_STREQ("Roboto Condensed", face->family_name);
    EXPECT_GT(heapUsedSize(firmwarePool()), usedBefore); // faces live in the firmware heap
    FT_BitmapGlyph fromFile = nullptr;
    ASSERT_TRUE(lookupGlyphImage('R', path, 24, &fromFile));
    const unsigned fileWidth = fromFile->bitmap.width;
    const Glyph embedded = Font(0).glyph('R');
    // The file holds the bytes of the embedded font, and font 0 is also 24 pixels in size, so the
    // widths must agree.
    EXPECT_EQ(embedded.width, fileWidth);
    resetFontEngineForTests(); // closes the file before its folder goes
}

TEST_F(FontTest, FileStreamErrors)
{
    EXPECT_EQ(FT_Err_Invalid_Stream_Handle, openFontFileStream("./x.ttf", nullptr));
    FT_StreamRec stream{};
    EXPECT_EQ(FT_Err_Cannot_Open_Resource, openFontFileStream("./x.ttf", &stream));
    writeFile("empty.ttf", "");
    // An empty file is refused with a different code from that of a missing one.
    EXPECT_EQ(FT_Err_Cannot_Open_Stream, openFontFileStream("./empty.ttf", &stream));

    writeFile("data.bin", "0123456789");
    ASSERT_EQ(FT_Err_Ok, openFontFileStream("./data.bin", &stream));
    EXPECT_EQ(10u, stream.size);
    unsigned char buffer[4] = {};
    // Only 3 of the 10 bytes lie at or after offset 7, so the read is shortened and the return
    // value tells by how much.
    EXPECT_EQ(3u, readFontFileStream(&stream, 7, buffer, 4));
    EXPECT_EQ(0, std::memcmp(buffer, "789", 3));
    EXPECT_EQ(2u, readFontFileStream(&stream, 2, buffer, 2));
    EXPECT_EQ(0, std::memcmp(buffer, "23", 2));
    // With a count of 0 the call only seeks, and by FreeType's convention its result is then an
    // error flag: 0 is success. Offset 10 is the end and allowed, 11 is not.
    EXPECT_EQ(0u, readFontFileStream(&stream, 10, nullptr, 0)); // seek to the end
    EXPECT_EQ(1u, readFontFileStream(&stream, 11, nullptr, 0)); // beyond it
    closeFontFileStream(&stream);
    EXPECT_EQ(nullptr, stream.descriptor.pointer);
    EXPECT_EQ(0u, stream.size);
}

TEST_F(FontTest, FreeTypeMemoryIsAHeapRecord)
{
    // On a fresh pool the record takes exactly its size, whatever ran before.
    resetFontEngineForTests();
    resetFirmwareHeapForTests();
    const uint64_t usedBefore = heapUsedSize(firmwarePool());
    FT_Memory memory = createFreeTypeMemory();
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(usedBefore + 64, heapUsedSize(firmwarePool()));
    void* block = memory->alloc(memory, 100);
    ASSERT_NE(nullptr, block);
    // FreeType passes the old size first and the new size second.
    block = memory->realloc(memory, 100, 5000, block);
    ASSERT_NE(nullptr, block);
    memory->free(memory, block);
    EXPECT_EQ(nullptr, memory->alloc(memory, 0));
    releaseFreeTypeMemory(memory);
    // The block went through realloc before it was freed, so an exact match shows that neither it
    // nor the record stayed behind.
    EXPECT_EQ(usedBefore, heapUsedSize(firmwarePool()));
}

TEST_F(FontTest, EngineReturnsAllItsMemoryToThePool)
{
    resetFontEngineForTests();
    resetFirmwareHeapForTests();
    const uint64_t fresh = heapUsedSize(firmwarePool());
    EXPECT_GT(inkOf(Font(0).glyph('A')), 0);
    EXPECT_GT(inkOf(Font(12).glyph(0x4E2D)), 0);
    EXPECT_GT(heapUsedSize(firmwarePool()), fresh + 1000000); // a Chinese face is large
    resetFontEngineForTests();
    // Compares for equality, so even one small block left behind by a face, glyph or the engine
    // itself would fail here.
    EXPECT_EQ(fresh, heapUsedSize(firmwarePool()));
    EXPECT_GT(inkOf(Font(0).glyph('A')), 0); // started again on demand
}

int chineseIndex()
{
    // Looks the code up at each call, so the index fits the languages as last scanned. The
    // language source is set as a function, which is why this is one.
    return appLocale().findLanguageCode("zh");
}

int japaneseIndex()
{
    return appLocale().findLanguageCode("jp");
}

int englishIndex()
{
    return appLocale().findLanguageCode("en");
}

TEST_F(FontTest, RolesSwitchToTheChineseAndJapaneseFonts)
{
    listLanguages();
    // Without a language source a role is its own font id.
    for (int role = 0; role < FONT_ROLE_COUNT; ++role)
        EXPECT_EQ(role, fontForRole(role));
    setSelectedLanguageSource(englishIndex);
    EXPECT_EQ(2, fontForRole(2));
    setSelectedLanguageSource(chineseIndex);
    for (int role = 0; role < FONT_ROLE_COUNT; ++role)
        EXPECT_EQ(role + 11, fontForRole(role));
    setSelectedLanguageSource(japaneseIndex);
    // Japanese uses the same shift as Chinese, 2 + 11 = 13. Role 6 in the next check gives 11, the
    // first of these fonts, and not 6 + 11 = 17.
    EXPECT_EQ(13, fontForRole(2));
    EXPECT_EQ(11, fontForRole(6));
    setSelectedLanguageSource(nullptr);
    EXPECT_EQ(1, fontForRole(1));
}

// Line metrics asked again follow the size scale; those of the Chinese and
// Japanese fonts follow the language.
TEST_F(FontTest, LineMetricsFollowTheFontsState)
{
    const int height = fontHeight(FONT_BOLD);
    const int ascent = fontAscent(FONT_BOLD);
    fontScalePercent = 200;
    FT_Face face = lookupFontFace(FONT_FACES[FONT_DEFS[FONT_BOLD].faceIndex]);
    ASSERT_NE(face, nullptr);
    // 44 is the font's 22 pixels at 200 percent. The expected value is computed from the face
    // directly, so a metric kept from before the change would not match.
    EXPECT_EQ(fontHeight(FONT_BOLD), scaleFaceMetric(face, face->height, 44));
    EXPECT_EQ(fontAscent(FONT_BOLD), scaleFaceMetric(face, face->ascender, 44));
    EXPECT_GT(fontHeight(FONT_BOLD), height + height / 2);
    fontScalePercent = 100;
    EXPECT_EQ(fontHeight(FONT_BOLD), height);
    EXPECT_EQ(fontAscent(FONT_BOLD), ascent);

    listLanguages();
    setSelectedLanguageSource(chineseIndex);
    const int chinese = fontHeight(15);
    setSelectedLanguageSource(japaneseIndex);
    // Looked up after the switch to Japanese, so the expected height is that of the face now in
    // use, at the 54 pixels of font 15.
    FT_Face japanese = lookupFontFace(FONT_FACES[FONT_DEFS[15].faceIndex]);
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(fontHeight(15), scaleFaceMetric(japanese, japanese->height, 54));
    EXPECT_GT(chinese, 0);
}

TEST_F(FontTest, ChineseAndJapaneseUseTheirOwnGlyphForms)
{
    listLanguages();
    setSelectedLanguageSource(chineseIndex);
    const std::vector<uint8_t> chinese = pixelsOf(Font(15).glyph(kHanStraight));
    setSelectedLanguageSource(japaneseIndex);
    const std::vector<uint8_t> japanese = pixelsOf(Font(15).glyph(kHanStraight));
    setSelectedLanguageSource(chineseIndex);
    // Going back must not return the Japanese picture, which was loaded last for the same id and
    // code point.
    const std::vector<uint8_t> chineseAgain = pixelsOf(Font(15).glyph(kHanStraight));
    // An empty result would differ from the other one and let the comparison below pass without a
    // glyph.
    ASSERT_FALSE(chinese.empty());
    ASSERT_FALSE(japanese.empty());
    EXPECT_NE(chinese, japanese);
    EXPECT_EQ(chinese, chineseAgain);
}

TEST_F(FontTest, IconFontHoldsEveryPictogram)
{
    FT_Face face = lookupFontFace(FONT_FACES[FONT_FACE_ICONS]);
    ASSERT_NE(nullptr, face);
    EXPECT_STREQ("KWKW Icons", face->family_name);
    for (uint32_t code = 0x2; code <= 0x15; ++code) {
        const Glyph glyph = loadGlyph(code, FONT_FACE_ICONS, 32);
        // 255 * 20 is the ink of 20 fully covered pixels, enough to rule out a nearly blank
        // picture.
        EXPECT_GT(inkOf(glyph), 255 * 20) << "icon " << code;
        // Every pictogram stays inside its size x size box below the ascent.
        EXPECT_LE(-glyph.topOffset + glyph.height, 32) << "icon " << code;
        EXPECT_GE(-glyph.topOffset, 0) << "icon " << code;
        EXPECT_LE(glyph.leftBearing + glyph.width, 32) << "icon " << code;
    }
    const Glyph tile = loadGlyph(0x2, FONT_FACE_ICONS, 32);
    // The tile fills its box: it starts at the very top and is at least 31 of 32 pixels wide.
    EXPECT_EQ(0, tile.topOffset);
    EXPECT_GE(tile.width, 31);
    // 0x16 is the first code after the last pictogram.
    EXPECT_EQ(0, loadGlyph(0x16, FONT_FACE_ICONS, 32).width);
}

// Paints text lines of every font id and the icons into an RGB picture and
// writes it as PNG to the path in RCE_FONT_SAMPLE_PNG (for a look by eye).
class SamplePicture
{
public:
    SamplePicture(int width, int height)
        : width_(width), height_(height), rgb_(width * height * 3, 24)
    {
    }

    // colour: 0xAABBGGRR
    void draw(const Glyph& glyph, int x, int y, uint32_t colour = 0xFFFFFFFF)
    {
        // Glyphs without pixels have width 0, so the inner loop does not run and the null pointer
        // is not read. Coverage is scaled by the colour's alpha: coverage 128 with alpha 0x66 =
        // 102 gives 128 * 102 / 255 = 51.
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column)
                blend(x + glyph.leftBearing + column, y - glyph.topOffset + row,
                      glyph.pixels[row * glyph.width + column] * (colour >> 24) / 255, colour);
    }

    int text(int32_t fontId, const char* utf8, int x, int y)
    {
        const Font font(fontId);
        uint32_t codePoint = 0;
        // decodeUtf8 returns the position behind the character it read, or null when there is none
        // to read, which ends the loop.
        while ((utf8 = String::decodeUtf8(utf8, &codePoint)) != nullptr) {
            const Glyph glyph = font.glyph(codePoint);
            draw(glyph, x, y);
            x += glyph.advance;
        }
        return x;
    }

    void save(const char* path)
    {
        uint8_t* png = nullptr;
        size_t size = 0;
        ASSERT_EQ(0, encodeRgbPng(rgb_.data(), width_, height_, &png, &size));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), size);
        // The encoder's buffer belongs to the firmware pool and has to be returned there, not with
        // free or delete.
        heapFree(png, firmwarePool());
    }

private:
    void blend(int x, int y, int alpha, uint32_t colour)
    {
        // Anything outside the picture is dropped pixel by pixel, so callers may place glyphs
        // across its edges.
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        uint8_t* p = &rgb_[(y * width_ + x) * 3];
        for (int i = 0; i < 3; ++i) {
            const int target = (colour >> (8 * i)) & 0xFF;
            // Moves the byte towards the target by alpha / 255. White at alpha 128 on the
            // background value 24 gives 24 + 231 * 128 / 255 = 24 + 115 = 139. The difference is
            // signed, so darker colours work too.
            p[i] = static_cast<uint8_t>(p[i] + (target - p[i]) * alpha / 255);
        }
    }

    int width_;
    int height_;
    std::vector<uint8_t> rgb_;
};

TEST_F(FontTest, SamplePicture)
{
    const char* path = std::getenv("RCE_FONT_SAMPLE_PNG");
    if (path == nullptr)
        GTEST_SKIP() << "set RCE_FONT_SAMPLE_PNG to write the picture";
    listLanguages();
    // The 60 rows here and the 190 added below hold the icons: the largest boxes end at y + 80 +
    // 40 + 64, which is 188 below the summed line heights.
    int height = 60;
    for (int32_t id = 0; id < FONT_DEF_COUNT; ++id)
        height += fontHeight(id);
    SamplePicture picture(1000, height + 190);
    int y = 4;
    for (int32_t id = 0; id < FONT_DEF_COUNT; ++id) {
        // The fonts from 11 on are shown with the Chinese glyph forms.
        if (id == 11)
            setSelectedLanguageSource(chineseIndex);
        const char* sample = id >= 11 && id <= 16
                                 ? "%d 中文直 日本語 Abc 123 \xE2\x99\x9E"
                                 : "%d Model 0123456789 \xC3\x84\xC3\xB6 \xE2\x99\x9E";
        char line[80];
        std::snprintf(line, sizeof line, sample, id);
        picture.text(id, line, 4, y);
        y += fontHeight(id);
    }
    setSelectedLanguageSource(japaneseIndex);
    // Drawn last with Japanese selected, so the character can be compared with its Chinese form in
    // the lines to the left.
    picture.text(16, "直 (JP)", 800, 4);
    for (uint32_t code = 0x2; code <= 0x15; ++code) {
        // Twenty icons at 44 pixels each: the last starts at 4 + 19 * 44 = 840 and still fits into
        // the width of 1000.
        const int x = 4 + static_cast<int>(code - 0x2) * 44;
        picture.draw(loadGlyph(code, FONT_FACE_ICONS, 40), x, y + 4);
        picture.draw(loadGlyph(code, FONT_FACE_ICONS, 22), x, y + 48);
    }
    // A few of the GUI's layered icons: glyph, colour, size and offsets in
    // thousandths, drawn as the GUI places them.
    struct Layer
    {
        uint32_t glyph, colour;
        int size, x, y;
    };
    const std::vector<std::vector<Layer>> icons = {
        {{0x2, 0xFF035AFF, 1000, 0, 0},
         {0x3, 0xFFFFFFFF, 600, 0, -333},
         {0x4, 0xA0FFFFFF, 500, 0, 333}},
        {{0x2, 0xFF1EBC55, 1000, 0, 0}, {0x5, 0xFFFFFFFF, 1000, 0, 0}},
        {{0x2, 0xFF0C5DBC, 1000, 0, 0}, {0x6, 0xFFFFFFFF, 600, 0, 0}},
        {{0x2, 0xFFE8BF4F, 1000, 0, 0}, {0x7, 0xFFFFFFFF, 600, 0, 0}},
        {{0x2, 0xFF5FBE00, 1000, 0, 0}, {0x8, 0xFFFFFFFF, 600, 0, 0}},
        {{0x2, 0xFF8E6FDC, 1000, 0, 0}, {0x9, 0xFFFFFFFF, 600, 0, 0}},
        {{0x2, 0xFFD077B6, 1000, 0, 0}, {0x15, 0xFFFFFFFF, 700, 0, 0}},
        {{0x12, 0x66FFFFFF, 570, 0, -260}, {0x11, 0xFF3030FF, 860, 0, 1700}},
        {{0x12, 0x66FFFFFF, 570, 0, -540}, {0x11, 0xFF30FF30, 860, 0, 1700}},
        {{0x10, 0xFFFFFFFF, 1000, 0, 0}},
    };
    for (int size : {32, 64}) {
        int x = 4;
        for (const std::vector<Layer>& icon : icons) {
            for (const Layer& layer : icon) {
                // The layer is centred in the icon's box, then moved by a share of the free space.
                // For size 64, layer size 600 and y = -333, the glyph is 38 pixels, 26 are free,
                // and its top lies at 13 - 8 = 5. An offset of 500 would reach the edge, and 1700
                // goes past it.
                const int glyphSize = size * layer.size / 1000;
                const int free = size - glyphSize;
                picture.draw(loadGlyph(layer.glyph, FONT_FACE_ICONS, glyphSize),
                             x + layer.x * free / 1000 + free / 2,
                             y + 80 + (size == 64 ? 40 : 0) + layer.y * free / 1000 + free / 2,
                             layer.colour);
            }
            x += size + 12;
        }
    }
    picture.save(path);
}

} // namespace
