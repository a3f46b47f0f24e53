#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "gui/help/HelpViewer.h"
#include "platform/String.h"

#include <cstdint>

// The form that shows one help page (HTML or plain text) with the viewer it
// owns: F1 jumps to the end of the page, F2 to its top, the knob moves the
// link selection, Enter follows the selected link, Esc goes back through the
// pages left by links and closes the form when there is none, F5 closes it.
//
// While a page's check runs the form shows the busy sign, and the firmware
// ticks on; the form looks for the verdict at every update and shows the
// page once it is there. F5 and Esc work meanwhile (Esc goes back, or
// closes the form, and the check is dropped).
//
// A page that cannot be loaded shows "Error opening file" and the path the
// form was opened with instead, and for a page the viewer refused the
// reason, with the file and the limit, wrapped within the form.
class HelpPageForm : public Form
{
public:
    static constexpr int32_t ScrollBarWidth = 4;
    static constexpr int32_t ThumbHeight = 20;

    // Shows the busy sign (a modal push through the current screen
    // manager), then starts loading the page: `page.path` (borrowed; must
    // outlive the form), or without one the index page of the selected
    // language, falling back to the English one. The loading and the first
    // paint (the page's parse and first layout) count to `page.account`
    // (gui/help/PageCostAccount.h), which must outlive the form; the busy
    // sign and the check program's time count to nobody.
    explicit HelpPageForm(PagePath page);

    // For a screen's help page: when the page is not loaded, `english` is
    // tried; when that is not loaded either, the form closes and the toast
    // names `page` and says why (failed() until the form is shown).
    void fallBackTo(const char* english, const char* page);
    // Neither page was loaded (after fallBackTo).
    bool failed() const { return failed_; }
    // Why the last page refused was refused; empty when none was.
    const String& refusal() const { return refusal_; }

    bool handleEvent(int event, int repeat) override;
    // Moves the page's check on.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The rounded background, then the page and its scroll bar, the busy
    // sign while the page is checked, or the error text, the path and why.
    void paintForm(Canvas& canvas) override;

    HelpViewer& viewer() { return viewer_; }
    const char* path() const { return path_; }

private:
    // Only when the document is taller than the clip: the track in theme
    // colour 2 at reduced alpha and the thumb at the shown scroll.
    void paintScrollBar(const Canvas& canvas);
    void paintError(const Canvas& canvas);
    void paintBusy(const Canvas& canvas);
    void scrollTo(int32_t target);
    // After a verdict: the fallback page, or the toast and the close.
    void settle();

    int32_t lastPaintMs_;
    HelpViewer viewer_;
    const char* path_;
    // The account of the opening until the first paint of a loaded page.
    PageCostAccount* account_;
    String fallback_;
    String toastPage_;
    String refusal_;
    bool failed_ = false;
};
