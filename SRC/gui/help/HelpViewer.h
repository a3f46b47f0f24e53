#pragma once

// Lays out and draws one help page (HTML, or plain text shown preformatted)
// for the help page form, and handles what happens around it: loading,
// selecting and following links, the history of pages left by links, and
// the animated vertical scrolling.
//
// The layout is done by the HTML library; this class is its document
// container, measuring text and reporting its page area as the page check
// does (gui/help/HelpLayoutContainer.h), and draws with the firmware's
// fonts, images and Canvas. Pictures take the sizes the check read from
// their files from the start, and are drawn at the size the page gives
// them. Every path that comes from a page (link targets, images, style
// sheets) is resolved against the page's folder and confined to the working
// folder (resolvePageReference); open() confines the paths it is given the
// same way.
//
// A page is opened only within the limits of gui/help/PageCheck.h, judged
// before the viewer parses it by the page check program, which parses,
// lays out and draws it (with the style sheets and pictures read here) in a
// process of its own, counting that work (gui/help/PageChecker.h), so that
// parsing and laying out any page the viewer accepts, and every frame of
// it, stays well within an application's tick. Nobody waits for the check:
// open() reads the page and starts it, and the page opens at the poll()
// that finds its verdict (pageCheck() is Pending until then). The viewer
// parses the page, its sheets and its pictures as the check read them,
// never the folder's files again for that view, and lays an accepted page
// out at its first draw, as the check did. A refused page opens nothing,
// pageCheck() says why (refusalText() with the file and the limit) and one
// line of the log names the page, the reason and the start of the check
// program's error output.
//
// Scroll positions are the vertical offset of the document's top in the
// client area: 0 shows the top of the page, negative values scroll down. The
// shown position follows the target at each draw. `ScrollNotSet` (1) means
// the page has not been placed yet.
//
// Firmware thread only.

#include "gui/help/HelpImageCache.h"
#include "gui/help/HelpLayoutContainer.h"
#include "gui/help/PageChecker.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <litehtml/litehtml.h>

#include <cstdint>

class Canvas;

class HelpViewer : public HelpLayoutContainer, private PageFiles
{
public:
    enum DocKind : int
    {
        DocNone = 0,
        DocHtml = 1,
        DocText = 2,
    };
    static constexpr int32_t ScrollNotSet = 1;
    static constexpr int HistoryLimit = 5;

    HelpViewer();
    virtual ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // --- Page handling ---
    // Discards the current page (document, links, images; not the history)
    // and reads the file, ".htm"/".html" as HTML, anything else as plain
    // text, for its check: Pending while the check runs, Accepted when the
    // page was loaded (a verdict kept from before), or why not (nothing is
    // loaded, folder() holds the requested path). With an HTML page, link
    // `linkIndex` (when valid) is selected and a non-zero `scroll` becomes
    // the shown and target position.
    PageCheck open(const char* path, int linkIndex, int scroll);
    // Moves a pending check on, without waiting; once its verdict is there
    // the page is loaded or refused as open() says. The result (also
    // pageCheck()).
    PageCheck poll();
    // Draws the page into the canvas's clip rectangle; the page is laid out
    // at its first draw and again whenever the clip size changed. `elapsedMs` drives the scroll
    // animation.
    void draw(const Canvas& canvas, int elapsedMs);
    // Selects the next (step > 0) or previous (step < 0) link that lies wholly
    // in the target window; when there is none the page scrolls by `step`
    // lines of the default font.
    void moveSelection(int step);
    // Opens the selected link's target, remembering the current page in the
    // history (at most 5 entries, the oldest dropped first).
    void followLink();
    // Reopens the newest history entry as it was left; false when the
    // history is empty.
    bool back();
    // Drops the selection when the selected link lies outside the target
    // window.
    void keepSelectionVisible();
    // Gathers the page's anchors and selects link `linkIndex` when it is one
    // of them (else none).
    void collectLinks(int linkIndex);
    // Forgets the current page.
    void reset();

    // --- State for the form and tests ---
    bool hasDocument() const { return document_ != nullptr; }
    // The state of the last open(); Unreadable before the first.
    PageCheck pageCheck() const { return pageCheck_; }
    bool pending() const { return pageCheck_ == PageCheck::Pending; }
    // Why the last page was refused, with the file the refusal is for;
    // empty when it was not.
    const String& refusalText() const { return refusal_; }
    int docKind() const { return docKind_; }
    int32_t documentWidth() const;
    int32_t documentHeight() const;
    int32_t clientWidth() const { return clientWidth_; }
    int32_t clientHeight() const { return clientHeight_; }
    int32_t shownScroll() const { return shownScroll_; }
    int32_t targetScroll() const { return targetScroll_; }
    void setTargetScroll(int32_t scroll) { targetScroll_ = scroll; }
    int selectedLink() const { return static_cast<int>(selectedLink_); }
    int linkCount() const { return links_.count(); }
    // The link's "href" attribute, null when it has none or the index is bad.
    const char* linkTarget(int index) const;
    // Top and bottom of the link's first and last child in document
    // coordinates; false for a link without children or a bad index.
    bool linkExtent(int index, int32_t* top, int32_t* bottom) const;
    const String& folder() const { return folder_; }
    const String& fileName() const { return fileName_; }
    const String& caption() const { return caption_; }
    int historyCount() const { return history_.count(); }
    // The page path of history entry i (0 = oldest).
    const char* historyPath(int index) const;
    ImageCache& images() { return images_; }
    // The check of the last page opened.
    const PageChecker& checker() const { return checker_; }

    // --- Document container: drawing (called by the HTML library) ---
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    // The page's sheets, as its check read them, in the same order.
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void get_client_rect(litehtml::position& client) const override;

protected:
    const PagePicture* pictureOf(const char* src) const override;

private:
    struct HistoryEntry
    {
        String path;
        int32_t linkIndex = -1;
        int32_t scroll = 0;
    };

    // Builds the user style sheet from the theme colours while it has no
    // rules.
    void buildUserStyleSheet();
    // Reads the whole file into a zero-terminated firmware-heap buffer
    // (release with heapFree) when it has at most `limit` bytes; null when it
    // is larger (*check TooLarge), out of file descriptors (NoFileHandles),
    // unreadable or out of memory (Unreadable).
    static char* readWholeFile(const char* path, uint32_t limit, uint32_t* size, PageCheck* check);
    // Reads the page at a resolved path as the HTML the viewer parses (a
    // plain-text page framed as preformatted text) into html_ and has its
    // check started (or its kept verdict taken).
    PageCheck readCheckedPage(const char* path);
    // The page's files for its check, read once.
    SheetRead readSheet(const std::string& url, std::string* text) override;
    bool resolvePicture(const std::string& src, std::string* path) override;
    PictureRead readPicture(const std::string& path, std::string* bytes) override;
    // Parses the checked page or refuses it, as its verdict says.
    void settle();
    // The log line of a refused page.
    void logRefusal(const char* path) const;
    void freeHtml();
    // Lays the document out for the client width, then once more at the
    // width it needs when that is narrower.
    void layout();
    // The first draw after a size change: layout and the start position.
    void placePage();
    void animateScroll(int elapsedMs);
    // Sets or clears the hover mark of a link and restyles it.
    void markLink(int index, bool marked);
    litehtml::element* linkElement(int index) const;

    int docKind_ = DocNone;
    PageCheck pageCheck_ = PageCheck::Unreadable;
    String refusal_;
    // The page read for its check (firmware heap), until it is parsed; the
    // path, link and scroll it was opened with.
    char* html_ = nullptr;
    uint32_t htmlSize_ = 0;
    String requested_;
    int openLink_ = -1;
    int openScroll_ = 0;
    // The check of the page, with the style sheets it read, which the parse
    // takes in the same order (`sheetsTaken_` so far); set when the parse
    // asked for another.
    PageChecker checker_;
    size_t sheetsTaken_ = 0;
    bool styleRefused_ = false;
    ImageCache images_;
    String folder_;
    String fileName_;
    litehtml::context context_;
    int32_t clientWidth_ = ViewWidth;
    int32_t clientHeight_ = ViewHeight;
    bool laidOut_ = false;
    litehtml::css userStyleSheet_;
    Vector<litehtml::element::ptr> links_;
    int64_t selectedLink_ = -1;
    litehtml::document::ptr document_;
    int32_t shownScroll_ = ScrollNotSet;
    int32_t targetScroll_ = ScrollNotSet;
    String caption_;
    Vector<HistoryEntry> history_{HistoryLimit};
};
