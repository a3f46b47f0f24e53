/*
 * Turns a face name, code point and pixel size into a rendered glyph held by FreeType's caches,
 * all kept in one global engine. The first lookup starts the engine; each name then becomes a
 * cache face id, the character-map cache gives a glyph index, and the image cache gives the
 * bitmap. When the manager lacks a face it calls back into requestFace, which opens it from
 * embedded data or through a stream kept in the firmware heap. Lookups of Chinese/Japanese fonts
 * also follow the selected language, dropping the other language's faces.
 */
#include "graphics/FontEngine.h"

#include "graphics/FontFaces.h"
#include "graphics/FontFileStream.h"
#include "graphics/FreeTypeMemory.h"
#include "platform/FirmwareHeap.h"

#include FT_MODULE_H

#include <initializer_list>

namespace {

// Once a limit is reached the manager drops older entries and reopens or renders them again on
// demand, so faces and glyphs must not be held across lookups.
constexpr FT_UInt kMaxFaces = 8;
constexpr FT_UInt kMaxSizes = 14;
constexpr FT_ULong kMaxCacheBytes = 204800;

// Faces of the Chinese/Japanese collections.
constexpr FT_Long kChineseCollectionFace = 2; // Simplified Chinese
constexpr FT_Long kJapaneseCollectionFace = 0;

// Cache face ids of the built-in fonts: one per embedded face actually
// opened, so the Chinese and Japanese faces of a collection are distinct.
// Any other face id is the name (a file path) itself.
struct FaceKey
{
    int fontIndex;     // into EMBEDDED_FONTS
    FT_Long faceIndex; // face inside the font file
};
// The address of an entry is its cache id, so the table must keep one fixed place for as long as
// the manager lives.
constexpr int kFaceKeyCount = 8;
constexpr FaceKey kFaceKeys[kFaceKeyCount] = {
    {0, 0},
    {1, 0},
    {2, 0},
    {3, 0},
    {4, kChineseCollectionFace},
    {5, kChineseCollectionFace},
    {4, kJapaneseCollectionFace},
    {5, kJapaneseCollectionFace},
};

struct Engine
{
    bool attempted = false;
    FT_Error error = FT_Err_Ok;
    FT_Memory memory = nullptr;
    FT_Library library = nullptr;
    FTC_Manager manager = nullptr;
    FTC_CMapCache cmapCache = nullptr;
    FTC_ImageCache imageCache = nullptr;
    FT_Long cachedCollectionFace = kChineseCollectionFace;
};
Engine engine;

FT_Long selectedCollectionFace()
{
    return selectedLanguageIsJapanese() ? kJapaneseCollectionFace : kChineseCollectionFace;
}

// Fonts are matched by address, so the font must point into EMBEDDED_FONTS. Null for a pair
// without an entry, such as font 0 with face 2.
const FaceKey* findFaceKey(const EmbeddedFont* font, FT_Long faceIndex)
{
    for (const FaceKey& key : kFaceKeys) {
        if (&EMBEDDED_FONTS[key.fontIndex] == font && key.faceIndex == faceIndex)
            return &key;
    }
    return nullptr;
}

// Compares addresses only and never reads through the id, since it may equally point to the
// characters of a path.
bool isFaceKey(FTC_FaceID id)
{
    for (const FaceKey& key : kFaceKeys) {
        if (id == &key)
            return true;
    }
    return false;
}

// After a change between Chinese and Japanese the faces of the other
// language are dropped from the cache, so only one pair stays in memory.
void followCollectionLanguage(FT_Long faceIndex)
{
    if (faceIndex == engine.cachedCollectionFace)
        return;
    // The index alone is not enough: the Latin, icon and symbol fonts also use face 0. Going from
    // Japanese (0) to Chinese (2), entries 0 to 3 match the index too, and only isCjkFont limits
    // the removal to the last two.
    for (const FaceKey& key : kFaceKeys) {
        if (key.faceIndex == engine.cachedCollectionFace &&
            isCjkFont(&EMBEDDED_FONTS[key.fontIndex]))
            FTC_Manager_RemoveFaceID(engine.manager, const_cast<FaceKey*>(&key));
    }
    engine.cachedCollectionFace = faceIndex;
}

// Cache face id of a face name.
FTC_FaceID faceIdOf(const char* faceName)
{
    const EmbeddedFont* font = findEmbeddedFont(faceName);
    // The pointer itself becomes the id, so equal paths at two addresses count as two faces. An
    // unknown ':' name also passes here and fails later in openFontFace.
    if (font == nullptr)
        return const_cast<char*>(faceName);
    FT_Long faceIndex = 0;
    if (isCjkFont(font)) {
        faceIndex = selectedCollectionFace();
        followCollectionLanguage(faceIndex);
    }
    return const_cast<FaceKey*>(findFaceKey(font, faceIndex));
}

FT_Error openEmbeddedFace(const FaceKey& key, FT_Library library, FT_Face* face)
{
    const EmbeddedFont& font = EMBEDDED_FONTS[key.fontIndex];
    // FreeType reads the font data in place without copying it, so the data must outlive the face.
    return FT_New_Memory_Face(library, font.data, static_cast<FT_Long>(font.size), key.faceIndex,
                              face);
}

// The stream record of a file face lives in the firmware heap and goes with
// the face: FreeType calls close when the face is done or fails to open.
void closeHeapStream(FT_Stream stream)
{
    // Closing needs the record's contents, so the record is freed last.
    closeFontFileStream(stream);
    heapFree(stream, firmwarePool());
}

FT_Error openFileFace(const char* path, FT_Library library, FT_Face* face)
{
    auto* stream = static_cast<FT_Stream>(heapCalloc(1, sizeof(FT_StreamRec), firmwarePool()));
    if (stream == nullptr)
        return FT_Err_Out_Of_Memory;
    const FT_Error error = openFontFileStream(path, stream);
    // FreeType has not seen the stream yet, so the record is freed here.
    if (error != FT_Err_Ok) {
        heapFree(stream, firmwarePool());
        return error;
    }
    // From here the record is released through this callback, also when FT_Open_Face fails;
    // freeing it again below would be a double free.
    stream->close = closeHeapStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    return FT_Open_Face(library, &args, 0, face);
}

// Called by the cache manager for a face it does not hold; the id's kind decides how the pointer
// may be cast.
FT_Error requestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face)
{
    if (isFaceKey(id))
        return openEmbeddedFace(*static_cast<const FaceKey*>(id), library, face);
    return openFontFace(static_cast<const char*>(id), library, face);
}

// The manager goes first because closing its faces and caches needs the library, and the memory
// goes last because both were allocated from it. The two caches belong to the manager, so their
// pointers are only cleared.
void shutDown()
{
    if (engine.manager != nullptr)
        FTC_Manager_Done(engine.manager);
    if (engine.library != nullptr)
        FT_Done_Library(engine.library);
    releaseFreeTypeMemory(engine.memory);
    engine.manager = nullptr;
    engine.library = nullptr;
    engine.memory = nullptr;
    engine.cmapCache = nullptr;
    engine.imageCache = nullptr;
}

// Each part is stored in the engine as soon as it exists, so shutDown can release a start that
// stopped halfway.
FT_Error startUp()
{
    initFirmwareHeap();
    engine.memory = createFreeTypeMemory();
    if (engine.memory == nullptr)
        return FT_Err_Out_Of_Memory;
    FT_Error error = FT_New_Library(engine.memory, &engine.library);
    if (error != FT_Err_Ok)
        return error;
    // FT_New_Library registers no font drivers or renderers; without them no face would open.
    FT_Add_Default_Modules(engine.library);
    FT_Set_Default_Properties(engine.library);
    error = FTC_Manager_New(engine.library, kMaxFaces, kMaxSizes, kMaxCacheBytes, requestFace,
                            nullptr, &engine.manager);
    if (error != FT_Err_Ok)
        return error;
    error = FTC_CMapCache_New(engine.manager, &engine.cmapCache);
    if (error != FT_Err_Ok)
        return error;
    return FTC_ImageCache_New(engine.manager, &engine.imageCache);
}

// Glyph index of a code point in a face's selected character map; 0 when
// the face lacks it or cannot be opened.
FT_UInt glyphIndexOf(FTC_FaceID faceId, uint32_t codePoint)
{
    return FTC_CMapCache_Lookup(engine.cmapCache, faceId, -1, codePoint);
}

} // namespace

FT_Error initFontEngine()
{
    if (!engine.attempted) {
        engine.attempted = true;
        engine.error = startUp();
        if (engine.error != FT_Err_Ok)
            shutDown();
    }
    return engine.error;
}

void resetFontEngineForTests()
{
    shutDown();
    // A fresh record also clears the attempted flag, which shutDown leaves set.
    engine = Engine{};
}

FT_Error openFontFace(const char* faceName, FT_Library library, FT_Face* face)
{
    if (faceName == nullptr)
        return FT_Err_Invalid_Argument;
    if (faceName[0] != ':')
        return openFileFace(faceName, library, face);
    const EmbeddedFont* font = findEmbeddedFont(faceName);
    if (font == nullptr)
        return FT_Err_Cannot_Open_Resource;
    const FT_Long faceIndex = isCjkFont(font) ? selectedCollectionFace() : 0;
    // Both possible indexes have an entry for the fonts they are chosen for, so the result is not
    // null.
    return openEmbeddedFace(*findFaceKey(font, faceIndex), library, face);
}

FT_Face lookupFontFace(const char* faceName)
{
    if (initFontEngine() != FT_Err_Ok || faceName == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FTC_Manager_LookupFace(engine.manager, faceIdOf(faceName), &face) != FT_Err_Ok)
        return nullptr;
    return face;
}

bool lookupGlyphImage(uint32_t codePoint, const char* faceName, int pixelSize,
                      FT_BitmapGlyph* glyph)
{
    // A face that cannot be opened has no glyphs, not even fallback ones.
    if (pixelSize <= 0 || lookupFontFace(faceName) == nullptr)
        return false;
    // The face lookup above has also started the engine, so the caches exist from here on.
    FTC_FaceID faceId = faceIdOf(faceName);
    FT_UInt glyphIndex = glyphIndexOf(faceId, codePoint);
    // Index 0 means the face lacks the character. The loop leaves faceId at the face that supplied
    // the index, as glyph indexes mean nothing in another face.
    for (const char* fallback : {FALLBACK_FACE_NAME, CJK_FALLBACK_FACE_NAME}) {
        if (glyphIndex != 0)
            break;
        faceId = faceIdOf(fallback);
        glyphIndex = glyphIndexOf(faceId, codePoint);
    }
    if (glyphIndex == 0)
        return false;
    FTC_ImageTypeRec type{};
    type.face_id = faceId;
    // Zero makes the width follow the height.
    type.width = 0;
    type.height = static_cast<FT_UInt>(pixelSize);
    type.flags = FT_LOAD_RENDER;
    FT_Glyph image = nullptr;
    // No cache node is requested, so nothing pins the image against eviction.
    if (FTC_ImageCache_Lookup(engine.imageCache, &type, glyphIndex, &image, nullptr) != FT_Err_Ok ||
        image == nullptr || image->format != FT_GLYPH_FORMAT_BITMAP)
        return false;
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(image);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    // Callers step through rows by width, so padded or bottom-up rows are refused. An empty
    // bitmap, such as a space, passes because its advance still counts.
    if (bitmap.rows > 0 && bitmap.width > 0 &&
        (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch != static_cast<int>(bitmap.width)))
        return false;
    *glyph = bitmapGlyph;
    return true;
}

// A metric of 1900 at 24 pixels with 2048 units per em gives (45600 + 2047) / 2048 = 23, where
// plain division gives 22.
int scaleFaceMetric(FT_Face face, long metric, int pixelSize)
{
    if (face == nullptr || metric <= 0 || pixelSize <= 0 || face->units_per_EM == 0)
        return 0;
    const uint32_t unitsPerEm = face->units_per_EM;
    return static_cast<int>(
        (static_cast<uint32_t>(metric) * static_cast<uint32_t>(pixelSize) + unitsPerEm - 1) /
        unitsPerEm);
}
