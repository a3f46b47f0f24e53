#pragma once

// The document container of the page check: the viewer's layout side
// (gui/help/HelpLayoutContainer.h), with the style sheets the parser imports
// and the pictures the page names asked of a PageSource, each picture once:
// those the parse named all at once (askPictures), any other when the
// layout needs it. It keeps the text of each sheet it got, and adds up what
// the viewer would draw for each thing the library draws
// (pagecheck/FrameTiles.h).

#include "gui/help/HelpLayoutContainer.h"
#include "pagecheck/FrameTiles.h"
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
    const FrameTiles& tiles() const { return tiles_; }
    // Asks the source for every picture the parse named.
    void askPictures();

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;

protected:
    const PagePicture* pictureOf(const char* src) const override;

private:
    void ask(const std::vector<std::string>& sources) const;

    PageSource& source_;
    std::vector<std::string> imported_;
    // Sources named and not asked for yet.
    std::vector<std::string> named_;
    // Every source asked for; those without a picture have no size.
    mutable std::map<std::string, PagePicture, std::less<>> pictures_;
    FrameTiles tiles_{ViewWidth, ViewHeight};
};
