#pragma once

// The judgement of a page from the figures of its parsed tree: the limits of
// PageCheck.h, and the estimated work of laying it out, from costs measured
// by bench/HelpBench.cpp on the pages each of them governs. Shared by the
// viewer and the page check program, which stops early on a page already
// refused by the figures of its tree.

#include "gui/help/PageCheck.h"
#include "gui/help/PageFigures.h"

// Estimated microseconds of parsing, laying out and drawing the page.
double estimatedPageWork(const PageFigures& figures);

// Accepted, Unsupported, TooDeep or TooComplex.
PageCheck judgePage(const PageFigures& figures);
