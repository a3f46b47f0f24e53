#pragma once

#include <cstdint>

// One pixel cell of an outline: where the edges cross it and by how much.
struct RasterCell
{
    int16_t x;     // pixel column
    int16_t y;     // pixel row
    int32_t key;   // y * 65536 + x: sorts by row, then by column
    int32_t cover; // sum of the subpixel heights crossed, signed by direction
    int32_t area;  // sum of the doubled subpixel areas left of the edges
};
static_assert(sizeof(RasterCell) == 16);

// Cell-based scanline rasterizer: turns closed outlines, given in 1/256-pixel
// fixed point, into per-pixel cells whose cover and area give the exact
// coverage of every pixel an edge crosses.
//
// States: accepting (after construction or reset) and sorted (after
// sortCells). While sorted, lineTo is ignored and moveTo starts a new outline
// set by resetting.
//
// Memory: cells are stored in blocks of 4096 from the firmware heap; at most
// 1024 blocks, further cells are dropped (the outline then renders
// incompletely). Blocks and the sorted table are kept for reuse and freed by
// the destructor. When an allocation fails, allocationFailed() reports it
// until the next reset and the outline set must not be rendered.
//
// Coordinates are clamped to +-MaxCoordinate subpixels, so cell coordinates
// fit 16 bits and every edge spans less than 32768 pixels.
class RasterCells
{
public:
    static constexpr int SubpixelShift = 8;
    static constexpr int32_t SubpixelScale = 1 << SubpixelShift;
    static constexpr int32_t SubpixelMask = SubpixelScale - 1;
    static constexpr int32_t MaxCoordinate = 16383 * SubpixelScale;
    static constexpr uint32_t CellsPerBlock = 4096;
    static constexpr uint32_t MaxBlocks = 1024;

    RasterCells();
    ~RasterCells();
    RasterCells(const RasterCells&) = delete;
    RasterCells& operator=(const RasterCells&) = delete;

    // Forgets every cell (keeping the blocks), the bounding box and the open
    // contour; accepting again.
    void reset();
    // reset() that also frees the blocks and the sorted table.
    void release();
    // Starts a contour at (x, y), closing the open one first; resets first
    // when the cells have been sorted.
    void moveTo(int32_t x, int32_t y);
    // Adds the edge from the current point to (x, y). Ignored while sorted
    // and when (x, y) is the current point.
    void lineTo(int32_t x, int32_t y);

    // Closes the open contour, stores the current cell and sorts: the table
    // of cells by key, null-terminated, or null when there are no cells (or
    // the table cannot be allocated). Later calls return the same table.
    RasterCell* const* sortCells();

    uint32_t cellCount() const { return cellCount_; }
    bool isSorted() const { return !accepting_; }
    bool allocationFailed() const { return allocationFailed_; }
    // Bounding box in pixels; the maxima are exclusive. minX() > maxX() when
    // nothing was added.
    int32_t minX() const { return minX_; }
    int32_t minY() const { return minY_; }
    int32_t maxX() const { return maxX_; }
    int32_t maxY() const { return maxY_; }

private:
    void closeContour();
    // Makes cell (cx, cy) current, storing the previous one when it is used.
    void setCell(int32_t cx, int32_t cy);
    void storeCurrentCell();
    bool takeNextBlock();
    void renderLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void renderHLine(int32_t ey, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void extendY(int32_t cellY);

    uint32_t blockCount_ = 0;
    uint32_t blockCapacity_ = 0;
    uint32_t cellCount_ = 0;
    RasterCell** blocks_ = nullptr;
    RasterCell* nextFree_ = nullptr;
    RasterCell** sorted_ = nullptr;
    uint32_t sortedCapacity_ = 0;
    RasterCell current_{};
    int32_t currentX_ = 0;
    int32_t currentY_ = 0;
    int32_t startX_ = 0;
    int32_t startY_ = 0;
    int32_t minX_ = 0;
    int32_t minY_ = 0;
    int32_t maxX_ = 0;
    int32_t maxY_ = 0;
    bool contourOpen_ = false;
    bool accepting_ = true;
    bool allocationFailed_ = false;
};
