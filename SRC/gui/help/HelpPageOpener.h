#pragma once

#include <cstdint>

// Help pages by help page index: the path of page `index` (1..91) relative
// to the language folder ./Help/<language code>/, or null for an index
// without a page (0, 39, 42 and anything above 91).
const char* helpPagePath(int index);

// The language folder of the help pages: the settings' language code when it
// is one of the ten languages the transmitter has, else "en".
const char* helpLanguageCode();

// Opens the help page of a form: the page in the selected language, else the
// English one, shown modally in a help page form. When neither loads, the
// toast "Error opening file" with the page name (and the viewer's reason
// when it refused a page for its limits) is shown for 3 s: at once when
// neither can be read, else by the form once the checks have refused both.
// Indices without a page do nothing.
void openHelpPage(int index);
