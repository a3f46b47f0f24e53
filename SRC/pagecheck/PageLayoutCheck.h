#pragma once

// The page check's work on one page: the HTML parser's tree is looked at
// first (its depth, its unsupported content); a page it does not refuse is
// then built, styled and laid out by the layout library exactly as the
// viewer does (gui/help/HelpLayoutContainer.h), its style sheets and
// pictures asked of the source, and drawn whole; the library's counted work
// (gui/help/EngineWork.h) and the costliest frame (pagecheck/FrameTiles.h)
// are reported. The firmware heap and the font engine must be up
// (startLayoutCheck).

#include "gui/help/EngineWork.h"
#include "gui/help/PageFigures.h"
#include "pagecheck/PageSource.h"

#include <cstdint>
#include <map>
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

struct PageLayoutCheck
{
    PageFigures figures;
    // The bytes the viewer holds for each picture file, by its number.
    std::map<int, uint64_t> pictureBytes;
};

// The figures of the page (its bytes up to the first zero, as the layout
// library reads it). Once the work passes the limits of the page check,
// `pastLimit` is called, if given; the work goes on when it returns.
PageLayoutCheck checkPageLayout(const std::string& page, PageSource& source,
                                EngineWork::LimitPassed pastLimit = nullptr);
