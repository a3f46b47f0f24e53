/*
 * Turns outline edges into a sorted table of pixel cells. moveTo and lineTo clamp the points, and
 * lineTo passes the edge to renderLine, which cuts it at row boundaries; renderHLine cuts the
 * pieces at column boundaries and adds signed height and area to current_. setCell moves current_
 * along the path and stores the cell being left, so pieces must be processed in path order.
 * sortCells ends the accepting state: it closes the contour, stores the last cell and sorts
 * pointers, while the cells stay in place in their blocks.
 */
#include "graphics/RasterizerCells.h"

#include "platform/FirmwareHeap.h"

#include <algorithm>
#include <utility>

namespace {

// Clamped cells lie within -16383..16383, so the key built from this value matches no real cell
// and the first setCell after a reset takes effect.
constexpr int16_t NoCell = 0x7FFF;
constexpr uint32_t BlockTableStep = 256;
constexpr int32_t BoxEmptyMin = 0x7FFFFFFF;
constexpr int32_t BoxEmptyMax = -0x7FFFFFFF;
// Ranges of at most this many cells are finished by insertion sort.
constexpr std::ptrdiff_t InsertionSortLimit = 9;
// The sort goes on with the smaller part, at most half the range, so the depth cannot exceed the
// 22 halvings of 4096 * 1024 cells.
constexpr int SortStackRanges = 40;

// Unsigned arithmetic wraps instead of overflowing. A negative column borrows from the row yet
// keeps the order: (-1, 2) gives 131071, just below 131072 for (0, 2) and above the clamped
// columns of row 1.
int32_t cellKey(int32_t cx, int32_t cy)
{
    return int32_t(uint32_t(cy) * 65536u + uint32_t(cx));
}

// Quotient and remainder rounded towards minus infinity (divisor > 0).
struct FloorDivision
{
    int32_t quotient;
    int32_t remainder;
};

FloorDivision floorDivide(int32_t dividend, int32_t divisor)
{
    // Division truncates towards zero: -7 / 3 gives -2 remainder -1, corrected below to -3
    // remainder 2. The line stepping needs remainders from 0 to divisor - 1.
    FloorDivision result{dividend / divisor, dividend % divisor};
    if (result.remainder < 0) {
        --result.quotient;
        result.remainder += divisor;
    }
    return result;
}

int32_t clampCoordinate(int32_t value)
{
    // The limit also bounds the arithmetic: the widest edge is 32766 * 256 subpixels, and times
    // SubpixelScale that is 2147352576, which still fits int32_t.
    return std::clamp(value, -RasterCells::MaxCoordinate, RasterCells::MaxCoordinate);
}

void insertionSort(RasterCell** base, RasterCell** limit)
{
    for (RasterCell** i = base + 1; i < limit; ++i)
        for (RasterCell** j = i; j > base && (*j)->key < (*(j - 1))->key; --j)
            std::swap(*j, *(j - 1));
}

// Non-recursive quicksort by key: median-of-three pivot, the larger part
// pushed, the smaller one sorted next, short ranges by insertion.
void sortByKey(RasterCell** cells, uint32_t count)
{
    RasterCell** stack[SortStackRanges * 2];
    int depth = 0;
    RasterCell** base = cells;
    RasterCell** limit = cells + count;
    for (;;) {
        if (limit - base > InsertionSortLimit) {
            // The middle cell goes to base, then the three swaps order the keys as i <= base <= j.
            // The pivot sits at base, and the two ends stop the scans below, which have no bounds
            // check.
            std::swap(*base, *(base + (limit - base) / 2));
            RasterCell** i = base + 1;
            RasterCell** j = limit - 1;
            if ((*j)->key < (*i)->key)
                std::swap(*i, *j);
            if ((*base)->key < (*i)->key)
                std::swap(*base, *i);
            if ((*j)->key < (*base)->key)
                std::swap(*base, *j);
            const int32_t pivot = (*base)->key;
            for (;;) {
                do
                    ++i;
                while ((*i)->key < pivot);
                do
                    --j;
                while (pivot < (*j)->key);
                if (i > j)
                    break;
                std::swap(*i, *j);
            }
            // The pivot lands in its final place at j, leaving base..j and i..limit to sort, both
            // ends exclusive.
            std::swap(*base, *j);
            if (j - base > limit - i) {
                stack[depth * 2] = base;
                stack[depth * 2 + 1] = j;
                base = i;
            } else {
                stack[depth * 2] = i;
                stack[depth * 2 + 1] = limit;
                limit = j;
            }
            ++depth;
        } else {
            insertionSort(base, limit);
            if (depth == 0)
                return;
            --depth;
            base = stack[depth * 2];
            limit = stack[depth * 2 + 1];
        }
    }
}

} // namespace

RasterCells::RasterCells()
{
    reset();
}

RasterCells::~RasterCells()
{
    release();
}

void RasterCells::release()
{
    void* pool = firmwarePool();
    for (uint32_t i = 0; i < blockCount_; ++i)
        heapFree(blocks_[i], pool);
    heapFree(blocks_, pool);
    heapFree(sorted_, pool);
    blocks_ = nullptr;
    sorted_ = nullptr;
    // Zero counts make takeNextBlock and sortCells allocate afresh instead of using the freed
    // memory.
    blockCount_ = blockCapacity_ = sortedCapacity_ = 0;
    reset();
}

void RasterCells::reset()
{
    // The blocks stay allocated; with the count at 0, takeNextBlock hands them out again from
    // index 0.
    cellCount_ = 0;
    nextFree_ = nullptr;
    current_ = RasterCell{NoCell, NoCell, cellKey(NoCell, NoCell), 0, 0};
    minX_ = minY_ = BoxEmptyMin;
    maxX_ = maxY_ = BoxEmptyMax;
    contourOpen_ = false;
    accepting_ = true;
    allocationFailed_ = false;
}

void RasterCells::moveTo(int32_t x, int32_t y)
{
    if (!accepting_)
        reset();
    else if (contourOpen_)
        closeContour();
    x = clampCoordinate(x);
    y = clampCoordinate(y);
    // The shift rounds down, so coordinate -1 falls in cell -1 with fraction 255.
    setCell(x >> SubpixelShift, y >> SubpixelShift);
    currentX_ = startX_ = x;
    currentY_ = startY_ = y;
}

void RasterCells::lineTo(int32_t x, int32_t y)
{
    if (!accepting_)
        return;
    x = clampCoordinate(x);
    y = clampCoordinate(y);
    // Compared after clamping: two distant points that clamp to the same place add no edge.
    if (x == currentX_ && y == currentY_)
        return;
    const int32_t fromColumn = currentX_ >> SubpixelShift;
    const int32_t toColumn = x >> SubpixelShift;
    // An edge never leaves the columns of its end points, so these suffice; rows are added in
    // renderLine.
    minX_ = std::min({minX_, fromColumn, toColumn});
    maxX_ = std::max({maxX_, fromColumn + 1, toColumn + 1});
    renderLine(currentX_, currentY_, x, y);
    currentX_ = x;
    currentY_ = y;
    contourOpen_ = true;
}

void RasterCells::closeContour()
{
    lineTo(startX_, startY_);
    contourOpen_ = false;
}

RasterCell* const* RasterCells::sortCells()
{
    if (accepting_) {
        if (contourOpen_)
            closeContour();
        storeCurrentCell();
        // The sums are already stored; zeroing them keeps the same cell from being stored twice.
        current_.cover = current_.area = 0;
        accepting_ = false;
        if (cellCount_ != 0 && sortedCapacity_ < cellCount_ + 1) {
            heapFree(sorted_, firmwarePool());
            sorted_ = static_cast<RasterCell**>(
                heapMalloc(sizeof(RasterCell*) * (cellCount_ + 1), firmwarePool()));
            sortedCapacity_ = sorted_ != nullptr ? cellCount_ + 1 : 0;
            if (sorted_ == nullptr) {
                allocationFailed_ = true;
                return nullptr;
            }
        }
        if (cellCount_ != 0) {
            uint32_t n = 0;
            for (uint32_t block = 0; n < cellCount_; ++block) {
                // The last block may be partly filled: 5000 cells are read as 4096 and then 904.
                const uint32_t inBlock = std::min(cellCount_ - n, CellsPerBlock);
                for (uint32_t i = 0; i < inBlock; ++i)
                    sorted_[n++] = &blocks_[block][i];
            }
            sorted_[n] = nullptr;
            sortByKey(sorted_, cellCount_);
        }
    }
    if (cellCount_ == 0 || allocationFailed_)
        return nullptr;
    return sorted_;
}

void RasterCells::setCell(int32_t cx, int32_t cy)
{
    const int32_t key = cellKey(cx, cy);
    // Staying in the cell keeps accumulating. An outline that comes back to a cell later stores
    // another entry with the same key, and sorting puts the two side by side.
    if (key == current_.key)
        return;
    storeCurrentCell();
    current_ = RasterCell{int16_t(cx), int16_t(cy), key, 0, 0};
}

void RasterCells::storeCurrentCell()
{
    if ((current_.cover | current_.area) == 0 || allocationFailed_)
        return;
    // The count is a multiple of the block size at 0 and whenever a block is full. If no block is
    // available it stays there, so later cells try again and nextFree_ never runs past its block.
    if (cellCount_ % CellsPerBlock == 0 && !takeNextBlock())
        return;
    *nextFree_++ = current_;
    ++cellCount_;
}

bool RasterCells::takeNextBlock()
{
    const uint32_t index = cellCount_ / CellsPerBlock;
    if (index >= MaxBlocks)
        return false; // over the cell budget: the cell is dropped
    void* pool = firmwarePool();
    // A lower index means a block kept from before a reset, which is reused without allocating.
    if (index >= blockCount_) {
        if (blockCount_ == blockCapacity_) {
            auto* table = static_cast<RasterCell**>(heapRealloc(
                blocks_, sizeof(RasterCell*) * (blockCapacity_ + BlockTableStep), pool));
            if (table == nullptr) {
                allocationFailed_ = true;
                return false;
            }
            // Replaced only after the check, so a failed call leaves the pointer and capacity as
            // they were.
            blocks_ = table;
            blockCapacity_ += BlockTableStep;
        }
        auto* block =
            static_cast<RasterCell*>(heapMalloc(sizeof(RasterCell) * CellsPerBlock, pool));
        if (block == nullptr) {
            allocationFailed_ = true;
            return false;
        }
        blocks_[blockCount_++] = block;
    }
    nextFree_ = blocks_[index];
    return true;
}

void RasterCells::extendY(int32_t cellY)
{
    minY_ = std::min(minY_, cellY);
    maxY_ = std::max(maxY_, cellY + 1);
}

void RasterCells::renderLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t ey1 = y1 >> SubpixelShift;
    const int32_t ey2 = y2 >> SubpixelShift;
    const int32_t fy1 = y1 & SubpixelMask;
    const int32_t fy2 = y2 & SubpixelMask;
    extendY(ey1);
    extendY(ey2);
    if (ey1 == ey2) {
        renderHLine(ey1, x1, fy1, x2, fy2);
        return;
    }
    const int32_t dx = x2 - x1;
    const bool down = y2 > y1;
    // Fraction at which the edge leaves a row: 256 going down, 0 going up. It enters the next row
    // at SubpixelScale - first.
    const int32_t first = down ? SubpixelScale : 0;
    const int32_t step = down ? 1 : -1;
    const int32_t dy = down ? y2 - y1 : y1 - y2;

    if (dx == 0) {
        const int32_t column = x1 >> SubpixelShift;
        // A vertical edge has the same x fraction at both ends, so the doubled area is 2 * fx *
        // height: fraction 64 over a full row downwards adds cover 256 and area 32768.
        const int32_t twoFx = 2 * (x1 & SubpixelMask);
        int32_t delta = first - fy1;
        current_.cover += delta;
        current_.area += twoFx * delta;
        ey1 += step;
        setCell(column, ey1);
        // A full row: 256 going down, -256 going up.
        delta = 2 * first - SubpixelScale;
        while (ey1 != ey2) {
            current_.cover += delta;
            current_.area += twoFx * delta;
            ey1 += step;
            setCell(column, ey1);
        }
        delta = fy2 + first - SubpixelScale;
        current_.cover += delta;
        current_.area += twoFx * delta;
        return;
    }

    // p / dy is the x advance to the first row boundary. From (0, 128) to (256, 640), p is 128 *
    // 256 and dy 512, so the edge leaves its first row at x = 64; each full row then advances 128.
    const int32_t p = down ? (SubpixelScale - fy1) * dx : fy1 * dx;
    FloorDivision part = floorDivide(p, dy);
    int32_t mod = part.remainder;
    int32_t xFrom = x1 + part.quotient;
    renderHLine(ey1, x1, fy1, xFrom, first);
    ey1 += step;
    setCell(xFrom >> SubpixelShift, ey1);
    if (ey1 != ey2) {
        const FloorDivision lift = floorDivide(SubpixelScale * dx, dy);
        // Biased by -dy so that the carry test is against zero. Each carry adds one subpixel,
        // which keeps the crossings at the rounded-down exact position without accumulating error.
        mod -= dy;
        while (ey1 != ey2) {
            int32_t delta = lift.quotient;
            mod += lift.remainder;
            if (mod >= 0) {
                mod -= dy;
                ++delta;
            }
            const int32_t xTo = xFrom + delta;
            renderHLine(ey1, xFrom, SubpixelScale - first, xTo, first);
            xFrom = xTo;
            ey1 += step;
            setCell(xFrom >> SubpixelShift, ey1);
        }
    }
    renderHLine(ey1, xFrom, SubpixelScale - first, x2, fy2);
}

// Adds the part of an edge inside row ey; y1 and y2 are heights within the row, 0 to 256. current_
// must already be the cell of x1, since the first piece is added without selecting it; on return
// it is the cell of x2.
void RasterCells::renderHLine(int32_t ey, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t ex1 = x1 >> SubpixelShift;
    const int32_t ex2 = x2 >> SubpixelShift;
    const int32_t fx1 = x1 & SubpixelMask;
    const int32_t fx2 = x2 & SubpixelMask;
    if (y1 == y2) {
        setCell(ex2, ey);
        return;
    }
    if (ex1 == ex2) {
        const int32_t delta = y2 - y1;
        // The doubled trapezoid: from fraction 64 to 192 over height 256 gives 65536, half of a
        // full cell's 131072.
        current_.cover += delta;
        current_.area += (fx1 + fx2) * delta;
        return;
    }
    const bool right = x2 > x1;
    const int32_t first = right ? SubpixelScale : 0;
    const int32_t step = right ? 1 : -1;
    const int32_t dx = right ? x2 - x1 : x1 - x2;
    const int32_t p = right ? (SubpixelScale - fx1) * (y2 - y1) : fx1 * (y2 - y1);
    const FloorDivision part = floorDivide(p, dx);
    int32_t mod = part.remainder;
    current_.cover += part.quotient;
    current_.area += (fx1 + first) * part.quotient;
    ex1 += step;
    setCell(ex1, ey);
    // The slope below needs the whole height, so the start is saved before y1 advances.
    const int32_t startY = y1;
    y1 += part.quotient;
    if (ex1 != ex2) {
        const FloorDivision lift = floorDivide(SubpixelScale * (y2 - startY), dx);
        mod -= dx;
        while (ex1 != ex2) {
            int32_t delta = lift.quotient;
            mod += lift.remainder;
            if (mod >= 0) {
                mod -= dx;
                ++delta;
            }
            current_.cover += delta;
            current_.area += SubpixelScale * delta;
            y1 += delta;
            ex1 += step;
            setCell(ex1, ey);
        }
    }
    // The last cell takes whatever height is left, so the covers of the row add up to exactly y2 -
    // y1 despite rounding.
    const int32_t delta = y2 - y1;
    current_.cover += delta;
    // The edge enters this cell at fraction 0 going right and 256 going left, which is
    // SubpixelScale - first.
    current_.area += (fx2 + SubpixelScale - first) * delta;
}
