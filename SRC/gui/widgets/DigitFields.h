#pragma once

#include <cstdint>

class Canvas;

// Painting shared by the date and time fields: parts of digits laid out
// right-aligned with separators, the part being edited on a rounded
// background. Positions are relative to the widget's canvas.
namespace digit_fields {

inline constexpr int32_t PartMargin = 4; // added to each part's text width
inline constexpr int32_t EditRadius = 5; // corner radius of the edited part

struct Part
{
    const char* text;
    bool separated; // a separator stands to the right of this part
    bool edited;    // drawn on the editing background
};

// Paints `count` parts from right to left (parts[0] is the rightmost),
// starting at x = width - max(padding - 2, 0). Text that is not edited is
// drawn in theme colour 3 when highlighted and not editing, else 5.
void paintParts(const Canvas& canvas, const Part* parts, int count, const char* separator,
                int32_t padding, int32_t font, bool highlighted, bool editing);

} // namespace digit_fields
