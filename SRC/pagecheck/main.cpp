// The page check program: reads a help page from its input, parses it with
// the HTML parser, lays it out and draws it with the layout library as the
// viewer does and reports the figures of its tree and the counted work of
// its layout and costliest frame (pagecheck/PageRequest.h,
// pagecheck/PageLayoutCheck.h); it ends as soon as that work passes the
// limits. The starter limits its time and memory as a safety net; a page
// the parser fails on ends it on a signal.
#include "pagecheck/PageLayoutCheck.h"
#include "pagecheck/PageRequest.h"

#include <QLoggingCategory>

#include <cstring>
#include <new>
#include <string>

int main(int argc, char** argv)
{
    // The file layer's debug lines (the language files read) are no error.
    QLoggingCategory::setFilterRules("default.debug=false");
    FontLanguage language = FontLanguage::Latin;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], ChineseFontsArgument) == 0)
            language = FontLanguage::Chinese;
        else if (std::strcmp(argv[i], JapaneseFontsArgument) == 0)
            language = FontLanguage::Japanese;
        else
            return page_request::ExitBadRequest;
    }
    try {
        std::string page;
        if (!page_request::readPage(&page))
            return page_request::ExitBadRequest;
        startLayoutCheck(language);
        page_request::StreamSource source;
        const PageLayoutCheck check = checkPageLayout(
            page, source, [](const EngineWork& work) { page_request::endPastLimit(work); });
        page_request::writeFigures(check.figures, check.pictureBytes);
        return 0;
    } catch (const std::bad_alloc&) {
        return page_request::ExitOutOfMemory;
    }
}
