/*
 * Adds up the drawing cost of a page in horizontal tiles one view high, and the picture memory for
 * each file. The add methods charge the tiles their box reaches, keeping picture decodes and
 * scaled copies apart from the plain units so that they can be counted once for a pair of tiles.
 * worstFrame() is meant for the end, when all drawing has been added: it compares neighbouring
 * tiles and takes the costliest pair.
 */
#include "pagecheck/FrameTiles.h"

#include "gui/help/FrameCost.h"
#include "gui/help/PageCheck.h"

#include <algorithm>

namespace {

constexpr int BitsPerByte = 8;
// Bytes a PNG decode needs besides its pixels: the decompressed rows.
constexpr uint64_t PngDecodeCopies = 2;

uint64_t pixelsOf(int width, int height)
{
    return uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
}

} // namespace

template <class Add> void FrameTiles::forEachTile(const litehtml::position& box, Add add)
{
    // The edges are 64-bit so that position plus size cannot overflow an int.
    const int64_t left = std::max<int64_t>(box.x, 0);
    const int64_t right = std::min<int64_t>(int64_t(box.x) + box.width, viewWidth_);
    const int64_t top = std::max<int64_t>(box.y, 0);
    const int64_t bottom = int64_t(box.y) + box.height;
    if (right <= left || bottom <= top)
        return;
    // With a view height of 400, a box at y 350 and 500 high gives 50 rows to tile 0, 400 to tile
    // 1 and 50 to tile 2.
    for (int64_t tile = top / viewHeight_; tile * viewHeight_ < bottom; ++tile) {
        const int64_t from = std::max(top, tile * viewHeight_);
        const int64_t to = std::min(bottom, (tile + 1) * viewHeight_);
        add(tiles_[tile], uint64_t(right - left) * uint64_t(to - from));
    }
}

void FrameTiles::addText(const litehtml::position& box, uint64_t bytes)
{
    // A run is drawn whole whatever part of it shows.
    const litehtml::position line(box.x, box.y, std::max(box.width, 1), std::max(box.height, 1));
    // The size of at least 1 lets a run with an empty box still reach a tile; each tile reached is
    // charged for the whole run.
    forEachTile(line, [&](Tile& tile, uint64_t) {
        tile.units += frame_cost::TextRun + frame_cost::TextByte * bytes;
    });
}

void FrameTiles::addFill(const litehtml::position& box)
{
    forEachTile(box,
                [](Tile& tile, uint64_t pixels) { tile.units += frame_cost::FillPixel * pixels; });
}

void FrameTiles::addPicture(const PagePicture& picture, const litehtml::position& box)
{
    if (!page_limits::isDrawnSize(box.width, box.height))
        return;
    const uint64_t bytesPerPixel = uint64_t(picture.bitsPerPixel) / BitsPerByte;
    const bool resized = box.width != picture.decodedWidth || box.height != picture.decodedHeight;
    const Size copy{picture.file, box.width, box.height};
    // Memory is counted once per file and once per resized copy, however often it is drawn. A 100
    // by 100 PNG at 32 bits adds 80000 bytes, and drawing it at 50 by 50 adds another 10000.
    if (decoded_.insert(picture.file).second) {
        const uint64_t decoded =
            pixelsOf(picture.decodedWidth, picture.decodedHeight) * bytesPerPixel;
        pictureBytes_[picture.file] += picture.png ? PngDecodeCopies * decoded : decoded;
    }
    if (resized && copies_.insert(copy).second)
        pictureBytes_[picture.file] += pixelsOf(box.width, box.height) * bytesPerPixel;
    const uint64_t decode = frame_cost::DecodePixel * pixelsOf(picture.width, picture.height);
    const uint64_t scale = resized ? frame_cost::ScalePixel * pixelsOf(box.width, box.height) : 0;
    forEachTile(box, [&](Tile& tile, uint64_t pixels) {
        tile.units += frame_cost::BlendPixel * pixels;
        // Assigned rather than added, so repeated drawings of one file in a tile cost a single
        // decode, while blending is charged each time.
        tile.decodes[picture.file] = decode;
        if (scale)
            tile.copies[copy] = scale;
    });
}

uint64_t FrameTiles::pairUnits(const Tile* first, const Tile* second) const
{
    std::map<int, uint64_t> decodes;
    std::map<Size, uint64_t> copies;
    uint64_t units = 0;
    for (const Tile* tile : {first, second}) {
        if (!tile)
            continue;
        units += tile->units;
        // insert() skips keys already present, so a picture that shows in both tiles is decoded
        // once for the pair.
        decodes.insert(tile->decodes.begin(), tile->decodes.end());
        copies.insert(tile->copies.begin(), tile->copies.end());
    }
    for (const auto& [file, decode] : decodes)
        units += decode;
    for (const auto& [copy, scale] : copies)
        units += scale;
    return units;
}

uint64_t FrameTiles::worstFrame(uint64_t visits) const
{
    uint64_t worst = 0;
    for (auto tile = tiles_.begin(); tile != tiles_.end(); ++tile) {
        // Tiles exist only where something was drawn, so the neighbour is looked up by number:
        // tile 3 is not paired with tile 5.
        const auto next = tiles_.find(tile->first + 1);
        worst = std::max(worst,
                         pairUnits(&tile->second, next == tiles_.end() ? nullptr : &next->second));
    }
    return frame_cost::ElementVisit * visits + worst;
}
