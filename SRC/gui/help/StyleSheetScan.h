#pragma once

// The work of a style sheet's rules over the elements of a page, estimated
// from the sheet's text and the page's figures without parsing either: the
// layout library tries every selector on every element, walks the
// ancestors (or earlier siblings) of each element its last compound may
// match once per combinator, and applies the declarations of every rule
// that matches.

#include "gui/help/PageScan.h"

#include <cstdint>

// Adds the sheet's work to figures.styleWork and the elements its floating
// rules may reach to figures.floats.
void addStyleSheetWork(const char* css, uint32_t size, PageFigures& figures);
