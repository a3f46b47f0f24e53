#pragma once

// The document container of the page check: the viewer's layout side
// (gui/help/HelpLayoutContainer.h), with the style sheets the parser imports
// and the sizes of the pictures the page names asked of a PageSource, each
// picture once; it keeps the text of each sheet it got.

#include "gui/help/HelpLayoutContainer.h"
#include "pagecheck/PageSource.h"

#include <map>
#include <string>
#include <vector>

class CheckContainer : public HelpLayoutContainer
{
public:
    explicit CheckContainer(PageSource& source) : source_(source) {}

    // The sheets the parser imported, in order.
    const std::vector<std::string>& importedSheets() const { return imported_; }
    // The CPU time this thread spent asking the source (the exchange with
    // the viewer's side, no work of the layout's).
    double askingMicros() const { return askingMicros_; }
    // The CPU time of the calling thread.
    static double threadCpuMicros();

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;

protected:
    const PagePicture* pictureOf(const char* src) const override;

private:
    PageSource& source_;
    std::vector<std::string> imported_;
    double askingMicros_ = 0;
    // Every source asked for; those without a picture have no size.
    std::map<std::string, PagePicture, std::less<>> pictures_;
};
