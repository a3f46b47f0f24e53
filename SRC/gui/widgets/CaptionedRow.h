#pragma once

#include <cstdint>

class FormComponent;
class Row;

// Where a settings screen puts the captions of its setting lines: a column
// of `width` pixels at the left, the caption inside it with an inner margin
// of `padding`. All lines of a screen built with one column start their
// values at the same x.
struct CaptionColumn
{
    int16_t width;
    uint8_t padding;
};

// A setting line: the caption (left-aligned, font as fontForRole() gives
// it) in the column and the widget stretched over the rest of the row. The
// row owns both.
Row* captionedRow(const char* caption, FormComponent* widget, CaptionColumn column,
                  int32_t captionFont);
