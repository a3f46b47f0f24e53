#include "pagecheck/PageLayoutCheck.h"

#include "graphics/Font.h"
#include "gui/help/FrameCost.h"
#include "gui/help/HelpLayoutContainer.h"
#include "gui/help/HelpMasterStyle.h"
#include "gui/help/PageVerdict.h"
#include "pagecheck/CheckContainer.h"
#include "pagecheck/TreeFigures.h"
#include "platform/FirmwareHeap.h"
#include "platform/Locale.h"

#include <gumbo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// The deepest nesting of table boxes below the element, the library's own
// boxes around rows and cells included; without recursion, as the tree may
// be deep.
int tableDepth(const litehtml::element::ptr& root)
{
    struct Placed
    {
        litehtml::element::ptr element;
        int depth;
    };
    std::vector<Placed> pending{{root, 0}};
    int deepest = 0;
    while (!pending.empty()) {
        const Placed placed = pending.back();
        pending.pop_back();
        const litehtml::style_display display = placed.element->get_display();
        const int depth = placed.depth + (display == litehtml::display_table ||
                                          display == litehtml::display_inline_table);
        deepest = std::max(deepest, depth);
        for (size_t i = 0; i < placed.element->get_children_count(); ++i)
            pending.push_back({placed.element->get_child(int(i)), depth});
    }
    return deepest;
}

// A clip that holds the whole document, wherever its boxes lie.
const litehtml::position Everywhere(INT_MIN / 4, INT_MIN / 4, INT_MAX / 2, INT_MAX / 2);

// Builds, styles and lays the page out as the viewer does, then draws it
// whole; the work counted and the sheets it imported go into the figures.
void layOutPage(const char* page, PageSource& source, EngineWork::LimitPassed pastLimit,
                PageLayoutCheck* check)
{
    CheckContainer container(source);
    container.work().setLimits(page_limits::MaxLayoutUnits,
                               page_limits::MaxFrameUnits / frame_cost::ElementVisit, pastLimit);
    litehtml::context context;
    context.load_master_stylesheet(HelpMasterStyleSheet);
    litehtml::css userSheet;
    userSheet.parse_stylesheet(HelpLayoutContainer::userStyleSheetText(0, 0, 0).c_str(), nullptr,
                               nullptr, nullptr);
    userSheet.sort_selectors();
    PageFigures& figures = check->figures;
    const litehtml::document::ptr document = container.createDocument(page, context, &userSheet);
    if (document && document->root())
        figures.tableDepth = tableDepth(document->root());
    if (document && judgePage(figures) == PageCheck::Accepted) {
        container.askPictures();
        HelpLayoutContainer::prepareLinks(document, userSheet);
        HelpLayoutContainer::layOut(*document, HelpLayoutContainer::ViewWidth);
        figures.width = document->width();
        figures.height = document->height();
        figures.layoutUnits = double(container.work().layout());
        document->draw(0, 0, 0, &Everywhere);
        figures.frameUnits = double(container.tiles().worstFrame(container.work().drawing()));
        check->pictureBytes = container.tiles().pictureBytes();
    }
    for (const std::string& sheet : container.importedSheets())
        figures.styleSheets += sheet.empty() ? 0 : 1;
}

} // namespace

void startLayoutCheck(FontLanguage language)
{
    // The faces follow the selected language among those of the working
    // folder, which the program shares with the emulator.
    static int languageIndex = -1;
    if (language != FontLanguage::Latin) {
        Locale& locale = appLocale();
        locale.scanLanguages();
        languageIndex = locale.findLanguageCode(language == FontLanguage::Chinese ? "zh" : "jp");
    }
    setSelectedLanguageSource([] { return languageIndex; });
    initFirmwareHeap();
    const Font engineStarter(FONT_NORMAL);
}

PageLayoutCheck checkPageLayout(const std::string& page, PageSource& source,
                                EngineWork::LimitPassed pastLimit)
{
    PageLayoutCheck check;
    // The parser keeps a copy of its stack of open elements with every parse
    // error, which on a deep page costs as much as the rest of the parse;
    // errors change nothing of the tree, so none is kept here.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* parsed =
        gumbo_parse_with_options(&options, page.c_str(), std::strlen(page.c_str()));
    addTreeFigures(*parsed, &check.figures);
    gumbo_destroy_output(&options, parsed);
    if (judgePage(check.figures) == PageCheck::Accepted)
        layOutPage(page.c_str(), source, pastLimit, &check);
    return check;
}
