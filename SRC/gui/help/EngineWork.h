#pragma once

// The work the layout library does on one page, counted where it does it
// (gui/help/CountedElements.h): units of building, styling and laying out
// the page, and of drawing it (elements visited). The same page counts the
// same on every machine and build, however busy. A limit may be set on
// each; passing it calls the owner's function once (the page check ends
// there). Firmware thread only, or the check program's.

#include <cstddef>
#include <cstdint>

// The units of parsing one byte of a style sheet: its selectors and
// declarations.
inline constexpr size_t SheetByteWeight = 4;

class EngineWork
{
public:
    using LimitPassed = void (*)(const EngineWork& work);

    void addLayout(uint64_t units)
    {
        layout_ += units;
        if (layout_ > layoutLimit_)
            passLimit();
    }
    void addDrawing(uint64_t units)
    {
        drawing_ += units;
        if (drawing_ > drawingLimit_)
            passLimit();
    }

    uint64_t layout() const { return layout_; }
    uint64_t drawing() const { return drawing_; }
    // Starts counting the drawing of one frame.
    void clearDrawing() { drawing_ = 0; }
    void reset()
    {
        layout_ = 0;
        drawing_ = 0;
    }
    void setLimits(uint64_t layout, uint64_t drawing, LimitPassed passed)
    {
        layoutLimit_ = layout;
        drawingLimit_ = drawing;
        passed_ = passed;
    }

private:
    void passLimit()
    {
        if (const LimitPassed passed = passed_) {
            passed_ = nullptr;
            passed(*this);
        }
    }

    uint64_t layout_ = 0;
    uint64_t drawing_ = 0;
    uint64_t layoutLimit_ = UINT64_MAX;
    uint64_t drawingLimit_ = UINT64_MAX;
    LimitPassed passed_ = nullptr;
};
