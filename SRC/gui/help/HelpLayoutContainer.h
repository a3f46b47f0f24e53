#pragma once

// The layout side of a help page's document container, shared by the viewer
// and the page check program (SRC/pagecheck) so that both lay a page out
// alike: the firmware's fonts measure the text, the media queries see the
// help page form's page area on the display, pictures take the sizes their
// files give (pictureOf), links carry the viewer's hover rule and the page is
// laid out as the viewer lays it out (prepareLinks, layOut). Draws nothing:
// the viewer overrides the drawing operations.

#include "gui/help/EngineWork.h"

#include <litehtml/litehtml.h>

#include <cstdint>
#include <string>

// A picture of a page as the check resolved it: its file (a working-folder
// path, and its number among the page's picture files), the size stored in
// the file's header, and the pixels the viewer decodes of it: their size,
// depth, and whether the file is a PNG.
struct PagePicture
{
    std::string path;
    int width = 0;
    int height = 0;
    int file = 0;
    int decodedWidth = 0;
    int decodedHeight = 0;
    int bitsPerPixel = 0;
    bool png = false;
};

class HelpLayoutContainer : public litehtml::document_container
{
public:
    // The help page form's page area: the client rectangle and the media
    // every layout of a page is made for.
    static constexpr int ViewWidth = 460;
    static constexpr int ViewHeight = 415;

    // The user style sheet of the help pages: text, border and link colours
    // (0x00BBGGRR) and the hover mark of the selected link.
    static std::string userStyleSheetText(uint32_t text, uint32_t border, uint32_t link);
    // Records the hover rule of `userSheet` with every link of the document,
    // so that marking one later only needs a restyle; the links in order.
    static litehtml::elements_vector prepareLinks(const litehtml::document::ptr& document,
                                                  const litehtml::css& userSheet);
    // Lays the document out for `width`, then once more at the width it
    // needs when that is narrower.
    static void layOut(litehtml::document& document, int width);
    // The document of the page's HTML (zero-terminated) with this container,
    // counting the parse of its text and of every style sheet it imports by
    // their bytes.
    litehtml::document::ptr createDocument(const char* html, litehtml::context& context,
                                           litehtml::css* userSheet);

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr) override {}
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr,
                   litehtml::web_color, const litehtml::position&) override
    {
    }
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    // The picture's size from its file; none for a picture the check left
    // without a file.
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&,
                      bool) override
    {
    }
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override
    {
    }
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override;
    // The library's element for the tag, its work counted (work()).
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    // The work the layout library did on the pages made with this
    // container (gui/help/CountedElements.h); measuring text, parsing the
    // page and its style sheets count their bytes.
    EngineWork& work() { return work_; }
    const EngineWork& work() const { return work_; }

protected:
    // Counts the parse of a style sheet's text the parser imports.
    void countSheet(const litehtml::tstring& text);
    // The picture a page names by `src`, null when it has none.
    virtual const PagePicture* pictureOf(const char* src) const = 0;
    // The font id of a font handle; false for the "no font" handle.
    static bool fontOf(litehtml::uint_ptr handle, int32_t* fontId);

private:
    EngineWork work_;
};
