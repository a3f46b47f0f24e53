#pragma once

// The page check's work on one page: the HTML parser's tree is looked at
// first (its depth, its unsupported content); a page it does not refuse is
// then built, styled and laid out by the layout library exactly as the
// viewer does (gui/help/HelpLayoutContainer.h), its style sheets and
// pictures asked of the source, and the CPU time of that work is reported.
// The firmware heap and the font engine must be up (startLayoutCheck).

#include "gui/help/PageFigures.h"
#include "pagecheck/PageSource.h"

#include <string>

// The faces the viewer's fonts take, by the language selected there.
enum class FontLanguage
{
    Latin,
    Chinese,
    Japanese,
};

// Brings up the firmware heap and the font engine the text is measured
// with, in the faces of the language.
void startLayoutCheck(FontLanguage language = FontLanguage::Latin);

// The figures of the page (its bytes up to the first zero, as the layout
// library reads it).
PageFigures checkPageLayout(const std::string& page, PageSource& source);
