#pragma once

#include <cstdint>

class Frame;
class Model;

// Pieces the helicopter and snap-roll screens share.

// A full-width line one pixel high: `colour` is 0xAABBGGRR, or a theme
// colour index when `themeIndex` is set.
Frame* newSeparatorLine(uint32_t colour, bool themeIndex);
// The label of function `id` of the model, or `fallback` when the model has
// no such function. The caller holds the model's edit and copies the text.
const char* functionLabelOr(Model& model, int16_t id, const char* fallback);
