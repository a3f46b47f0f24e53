#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "gui/help/HelpViewer.h"

#include <cstdint>

// The form that shows one help page (HTML or plain text) with the viewer it
// owns: F1 jumps to the end of the page, F2 to its top, the knob moves the
// link selection, Enter follows the selected link, Esc goes back through the
// pages left by links and closes the form when there is none, F5 closes it.
//
// A page that cannot be loaded shows "Error opening file" and the path the
// form was opened with instead, and for a page the viewer refused the line
// that says why (pageRefusalText).
class HelpPageForm : public Form
{
public:
    static constexpr int32_t ScrollBarWidth = 4;
    static constexpr int32_t ThumbHeight = 20;

    // Shows the busy sign (a modal push through the current screen
    // manager), then loads the page: `page.path` (borrowed; must outlive the
    // form), or without one the index page of the selected language,
    // falling back to the English one. The load and the first paint (the
    // page's first layout) count to `page.account` (gui/help/
    // PageCostAccount.h), which must outlive that paint; the busy sign
    // counts to nobody.
    explicit HelpPageForm(PagePath page);

    bool handleEvent(int event, int repeat) override;
    // The rounded background, then the page and its scroll bar, or the
    // error text and the path.
    void paintForm(Canvas& canvas) override;

    HelpViewer& viewer() { return viewer_; }
    const char* path() const { return path_; }

private:
    // Only when the document is taller than the clip: the track in theme
    // colour 2 at reduced alpha and the thumb at the shown scroll.
    void paintScrollBar(const Canvas& canvas);
    void paintError(const Canvas& canvas);
    void scrollTo(int32_t target);

    int32_t lastPaintMs_;
    HelpViewer viewer_;
    const char* path_;
    // The account of the opening until the first paint of a loaded page.
    PageCostAccount* account_;
};
