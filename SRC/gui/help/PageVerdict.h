#pragma once

// The judgement of a page from the figures the page check program reports:
// the limits of PageCheck.h. Shared by the viewer and the check program,
// which lays out no page its tree already refuses.

#include "gui/help/PageCheck.h"
#include "gui/help/PageFigures.h"

// Accepted, Unsupported, TooDeep, TooDeepTables, TooManySheets,
// TooMuchLayout or TooMuchDrawing.
PageCheck judgePage(const PageFigures& figures);
