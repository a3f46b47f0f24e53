// The page check program: reads a help page from its input, parses it with
// the HTML parser and layout library the viewer uses, and reports the
// figures of what they built (pagecheck/PageRequest.h). A page the figures
// of its element tree already refuse is not handed to the layout library.
// The starter limits its time and memory; a page the parser fails on ends
// it on a signal.
#include "gui/help/HelpMasterStyle.h"
#include "gui/help/PageWork.h"
#include "pagecheck/CheckContainer.h"
#include "pagecheck/LayoutFigures.h"
#include "pagecheck/PageRequest.h"
#include "pagecheck/StyleFigures.h"
#include "pagecheck/TreeFigures.h"

#include <gumbo.h>
#include <litehtml/litehtml.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The style figures of the sheets, each counted once.
void addSheets(const std::vector<std::string>& sheets, const PageTree& tree, PageFigures* figures)
{
    CheckContainer container;
    container.stopImporting();
    litehtml::context context;
    const litehtml::document::ptr document =
        litehtml::document::createFromUTF8("", &container, &context);
    for (const std::string& sheet : sheets) {
        figures->styleSheets += 1;
        addSheetFigures(sheet, tree, document, figures);
    }
}

int checkPage()
{
    std::string page;
    if (!page_request::readPage(&page))
        return page_request::ExitBadRequest;
    PageFigures figures;
    PageTree tree;
    // As the layout library does, the page ends at its first zero byte. The
    // parser keeps a copy of its stack of open elements with every parse
    // error, which on a deep page costs as much as the rest of the parse;
    // errors change nothing of the tree, so none is kept here.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* parsed =
        gumbo_parse_with_options(&options, page.c_str(), std::strlen(page.c_str()));
    addTreeFigures(*parsed, &figures, &tree);
    gumbo_destroy_output(&options, parsed);
    // The style elements first: the layout library applies them as it builds
    // the document.
    if (judgePage(figures) == PageCheck::Accepted)
        addSheets(tree.styleTexts, tree, &figures);
    if (judgePage(figures) == PageCheck::Accepted) {
        CheckContainer container;
        litehtml::context context;
        context.load_master_stylesheet(HelpMasterStyleSheet);
        const litehtml::document::ptr document =
            litehtml::document::createFromUTF8(page.c_str(), &container, &context);
        container.stopImporting();
        std::vector<std::string> imported;
        for (const std::string& sheet : container.importedSheets())
            if (!sheet.empty())
                imported.push_back(sheet);
        addSheets(imported, tree, &figures);
        if (document)
            addDocumentFigures(document, &figures);
    }
    page_request::writeFigures(figures);
    return 0;
}

} // namespace

int main()
{
    try {
        return checkPage();
    } catch (const std::bad_alloc&) {
        return page_request::ExitOutOfMemory;
    }
}
