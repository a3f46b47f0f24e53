#include "pagecheck/PageLayoutCheck.h"

#include "graphics/Font.h"
#include "gui/help/HelpLayoutContainer.h"
#include "gui/help/HelpMasterStyle.h"
#include "gui/help/PageWork.h"
#include "pagecheck/CheckContainer.h"
#include "pagecheck/TreeFigures.h"
#include "platform/FirmwareHeap.h"
#include "platform/Locale.h"

#include <gumbo.h>

#include <cstring>

namespace {

// Builds, styles and lays the page out as the viewer does, timed by this
// thread's CPU clock without the exchange with the viewer's side; the
// sheets it imported are counted.
void layOutPage(const char* page, PageSource& source, PageFigures* figures)
{
    CheckContainer container(source);
    litehtml::context context;
    context.load_master_stylesheet(HelpMasterStyleSheet);
    litehtml::css userSheet;
    userSheet.parse_stylesheet(HelpLayoutContainer::userStyleSheetText(0, 0, 0).c_str(), nullptr,
                               nullptr, nullptr);
    userSheet.sort_selectors();
    const double start = CheckContainer::threadCpuMicros();
    const litehtml::document::ptr document =
        litehtml::document::createFromUTF8(page, &container, &context, &userSheet);
    if (document) {
        HelpLayoutContainer::prepareLinks(document, userSheet);
        HelpLayoutContainer::layOut(*document, HelpLayoutContainer::ViewWidth);
        figures->width = document->width();
        figures->height = document->height();
    }
    figures->layoutMicros = CheckContainer::threadCpuMicros() - start - container.askingMicros();
    for (const std::string& sheet : container.importedSheets())
        figures->styleSheets += sheet.empty() ? 0 : 1;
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

PageFigures checkPageLayout(const std::string& page, PageSource& source)
{
    PageFigures figures;
    // The parser keeps a copy of its stack of open elements with every parse
    // error, which on a deep page costs as much as the rest of the parse;
    // errors change nothing of the tree, so none is kept here.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* parsed =
        gumbo_parse_with_options(&options, page.c_str(), std::strlen(page.c_str()));
    addTreeFigures(*parsed, &figures);
    gumbo_destroy_output(&options, parsed);
    if (judgePage(figures) == PageCheck::Accepted)
        layOutPage(page.c_str(), source, &figures);
    return figures;
}
