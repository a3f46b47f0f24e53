#pragma once

// The drawing of a whole page as the viewer would draw it, added up by
// tiles of the view's height: the view shows a window of that height at any
// scroll position, and every such window lies within two adjacent tiles, so
// the costliest pair of tiles bounds every frame (gui/help/FrameCost.h).
// A picture counts its decode and its scaled copies in every pair it shows
// in, as the viewer may have let go of it there; the memory the viewer
// holds for each picture file is its decoded pixels (twice while a PNG
// decodes) and a copy for each other size it is drawn at.

#include "gui/help/HelpLayoutContainer.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>

class FrameTiles
{
public:
    FrameTiles(int viewWidth, int viewHeight) : viewWidth_(viewWidth), viewHeight_(viewHeight) {}

    // A text run of `bytes` in the box (document coordinates).
    void addText(const litehtml::position& box, uint64_t bytes);
    // A fill of the box.
    void addFill(const litehtml::position& box);
    // The picture drawn into the box at the box's size.
    void addPicture(const PagePicture& picture, const litehtml::position& box);

    // The costliest frame, with `visits` units of the library's own
    // walk over the page.
    uint64_t worstFrame(uint64_t visits) const;
    // The bytes the viewer holds for each picture file, by its number.
    const std::map<int, uint64_t>& pictureBytes() const { return pictureBytes_; }

private:
    using Size = std::tuple<int, int, int>; // file, width, height
    struct Tile
    {
        uint64_t units = 0;
        std::map<int, uint64_t> decodes; // file -> its decode's units
        std::map<Size, uint64_t> copies; // scaled copy -> its units
    };

    // Calls add(tile, part of the box in it) for each tile the box
    // reaches, the box cut to the view's width and the document's top.
    template <class Add> void forEachTile(const litehtml::position& box, Add add);
    uint64_t pairUnits(const Tile* first, const Tile* second) const;

    int viewWidth_;
    int viewHeight_;
    std::map<int64_t, Tile> tiles_;
    std::map<int, uint64_t> pictureBytes_;
    std::set<Size> copies_;
    std::set<int> decoded_;
};
