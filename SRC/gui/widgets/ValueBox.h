#pragma once

#include <cstdint>
#include <memory>

class Canvas;
class Form;

// Pieces shared by the value widgets that edit in place (choice and number
// boxes): their colours, the editing background, the drop-down mark and the
// long Enter press. Positions are relative to the widget's canvas.
namespace value_box {

inline constexpr int32_t MarkSize = 15;  // the ":list" mark is MarkSize x MarkSize
inline constexpr int32_t MarkGap = 5;    // between the text area and the mark
inline constexpr int32_t EditRadius = 5; // corner radius of the editing background

// Theme colour 11 while editing, 3 when highlighted, else 5.
uint32_t textColour(bool editing, bool highlighted);

// The editing background: theme colour 10, rounded, over the full height of
// the canvas from x on, `width` wide.
void paintEditBackground(const Canvas& canvas, int32_t x, int32_t width);

// The ":list" mark in `colour` with its top-left corner at (x, y).
void paintListMark(const Canvas& canvas, int32_t x, int32_t y, uint32_t colour);

// Text in `colour` at (x, y) of the canvas, cut at its clip.
void paintText(const Canvas& canvas, int32_t x, int32_t y, const char* text, int32_t font,
               uint32_t colour);

// A long Enter press was recognised (the key's first repeat): the screen
// manager ignores the key until it is released, so no more repeats arrive.
void endLongPress();

// Shows a choice popup modally (keys wait for release first). True when
// it closed with a result other than 0, i.e. it changed the selection.
bool runChoicePopup(std::unique_ptr<Form> popup);

} // namespace value_box
