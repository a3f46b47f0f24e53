#pragma once

// Helpers of the help viewer that do not depend on the HTML library's
// document: resolving the references a page makes, and the default style
// sheet that gives HTML elements their usual layout.

#include "platform/String.h"

// Resolves a reference found in a help page (link target, image source,
// style sheet) against the folder of the page. A reference starting with '/'
// is taken from the root of the working folder. A fragment ("#...") or query
// ("?...") is dropped; "." components are skipped and ".." goes up one
// folder. The joined path is then checked by confinePath. 0 with *out set to
// a working-folder path without "./" prefix ("Help/en/index.htm"); 5 when
// the reference is empty, climbs above the working folder, or is refused by
// confinePath (out unchanged).
int resolvePageReference(const char* folder, const char* reference, String* out);

// The master style sheet of the help pages: display types, margins, heading
// sizes, lists and tables of HTML elements.
const char* helpMasterStyleSheet();
