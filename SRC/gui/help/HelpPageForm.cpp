/*
 * Takes one help page from opening through checking to painting, leaving loading and drawing to
 * the viewer. The constructor and fallBackTo both end in settle, which leaves a loaded or pending
 * page alone and otherwise moves on to the stored fallback. While a check is pending, update polls
 * the viewer and calls settle again, so a late refusal takes the same route as an immediate one.
 * Painting chooses between busy sign, page and error text from the viewer's state. The cost
 * account is shared by these steps and dropped at the first paint of a page, or when there is
 * nothing left to try.
 */
#include "gui/help/HelpPageForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/help/HelpPageOpener.h"
#include "gui/help/PageCostAccount.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int SelectionStep = 2;
constexpr int32_t ErrorX = 10;
constexpr int32_t ErrorY = 20;
// ANDed with a colour, this keeps the low 24 bits and leaves at most 0x60 in the top byte:
// 0xFF102030 becomes 0x60102030.
constexpr uint32_t ScrollTrackAlphaMask = 0x60FFFFFF;
constexpr int32_t CornerRadius = 5;
constexpr int ToastSeconds = 3;
// How often a page's check is looked at: every tick.
constexpr int32_t CheckPollMs = 20;
// The busy sign, as the busy form places it.
constexpr int32_t BusyIconY = 80;

// Draws the text from (x, y) in lines of at most `width` pixels, broken
// after a space where it can be, else after a '/' of a path, else within a
// word; the number of lines.
int drawWrapped(const Canvas& canvas, int32_t x, int32_t y, int32_t width, const char* text,
                int32_t font)
{
    // Each pass measures growing prefixes of the rest and cuts one line off it. With room for "ab
    // cd/e", the text "ab cd/ef" gives "ab " and then "cd/ef": a space wins even over a slash
    // further on.
    int lines = 0;
    std::string rest = text;
    while (!rest.empty()) {
        size_t fits = 0;
        size_t afterSpace = 0;
        size_t afterSlash = 0;
        for (size_t end = 1; end <= rest.size(); ++end) {
            // Whole UTF-8 characters only.
            if (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80)
                continue;
            if (textWidth(font, rest.substr(0, end).c_str()) > width)
                break;
            fits = end;
            if (rest[end - 1] == ' ')
                afterSpace = end;
            else if (rest[end - 1] == '/')
                afterSlash = end;
        }
        const size_t breakAt = afterSpace ? afterSpace : afterSlash;
        // A rest that fits whole is taken without looking for a break. At least one byte is taken
        // even when no character fits the width, or the loop would never end.
        const size_t take =
            fits == rest.size() || breakAt == 0 ? std::max<size_t>(fits, 1) : breakAt;
        canvas.drawText(x, y + lines * fontHeight(font), rest.substr(0, take).c_str(), font);
        rest.erase(0, take);
        ++lines;
    }
    return lines;
}

} // namespace

HelpPageForm::HelpPageForm(PagePath page) : path_(page.path), account_(page.account)
{
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Down));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Up));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));

    screenManager().pushForm(FormTable::create(form_key::Busy), true);

    {
        const PageCostScope load(account_);
        if (path_) {
            viewer_.open(path_, -1, 0);
        } else {
            char index[32];
            std::snprintf(index, sizeof index, "Help/%s/index.htm", helpLanguageCode());
            // Set before settle runs, so that an index page that fails at once leads straight to
            // the English one.
            fallback_.assign("Help/en/index.htm");
            viewer_.open(index, -1, 0);
        }
        settle();
    }
    // Busy paints leave this time alone, so the first paint of the page gets the time elapsed
    // since here.
    lastPaintMs_ = static_cast<int32_t>(hostClockMs());
}

// For a page already loaded or pending, settle returns early and the two names wait for a later
// verdict. If the load had already failed in the constructor, `english` is opened here.
void HelpPageForm::fallBackTo(const char* english, const char* page)
{
    fallback_.assign(english);
    toastPage_.assign(page);
    const PageCostScope load(account_);
    settle();
}

void HelpPageForm::settle()
{
    if (viewer_.pending() || viewer_.hasDocument())
        return;
    // A fallback that fails without a refusal text leaves the earlier page's reason in place.
    if (!viewer_.refusalText().isEmpty())
        refusal_ = viewer_.refusalText();
    if (!fallback_.isEmpty()) {
        const String next = fallback_;
        // Cleared before the next attempt, so the nested settle finds no fallback and the
        // recursion ends there; the copy keeps the path alive for open.
        fallback_.clear();
        viewer_.open(next.c_str(), -1, 0);
        settle();
        return;
    }
    account_ = nullptr;
    // Without a toast page the form stays open and paints the error itself.
    failed_ = !toastPage_.isEmpty();
}

bool HelpPageForm::update(int)
{
    // A failure known before any wait is not reported here, as nothing is pending then; whoever
    // called fallBackTo has to read failed().
    if (!viewer_.pending())
        return false;
    {
        const PageCostScope load(account_);
        viewer_.poll();
        settle();
    }
    if (failed_) {
        String message(appLocale().text(TextId::ErrorOpeningFile));
        message.append('\n');
        message.append(toastPage_);
        if (!refusal_.isEmpty()) {
            message.append('\n');
            message.append(refusal_);
        }
        setToastText(message.c_str(), ToastSeconds);
        closeForm();
    }
    // True only in the update that ends the wait; a refusal followed by a pending fallback still
    // gives false.
    return !viewer_.pending();
}

int32_t HelpPageForm::updatePeriod()
{
    return CheckPollMs;
}

void HelpPageForm::scrollTo(int32_t target)
{
    if (!viewer_.hasDocument())
        return;
    viewer_.setTargetScroll(target);
    viewer_.keepSelectionVisible();
}

bool HelpPageForm::handleEvent(int event, int)
{
    switch (event) {
    case KEY_1:
        // Scroll offsets are 0 at the top and negative further down: a page of 1000 pixels in a
        // client area of 415 ends at -585.
        scrollTo(viewer_.clientHeight() - viewer_.documentHeight());
        return true;
    case KEY_2:
        scrollTo(0);
        return true;
    case KEY_5:
        closeForm();
        return true;
    case KEY_ESC:
        if (!viewer_.back())
            closeForm();
        return true;
    case KEY_ENTER:
        viewer_.followLink();
        return true;
    case KEY_UP:
        viewer_.moveSelection(SelectionStep);
        return true;
    case KEY_DOWN:
        viewer_.moveSelection(-SelectionStep);
        return true;
    default:
        return false;
    }
}

void HelpPageForm::paintForm(Canvas& canvas)
{
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(canvas.clipX(), canvas.clipY(), canvas.clipWidth(), canvas.clipHeight(),
                         CornerRadius);
    if (viewer_.pending()) {
        paintBusy(canvas);
        return;
    }
    if (!viewer_.hasDocument()) {
        paintError(canvas);
        return;
    }
    // The clock is kept in 32 bits; the difference wraps correctly.
    const int32_t now = static_cast<int32_t>(hostClockMs());
    {
        // The exchange empties account_ as it hands it over, so later paints count to nobody.
        const PageCostScope firstLayout(std::exchange(account_, nullptr));
        viewer_.draw(canvas, static_cast<int32_t>(uint32_t(now) - uint32_t(lastPaintMs_)));
    }
    paintScrollBar(canvas);
    // Uses the time read before drawing, so the time spent in draw belongs to the next interval
    // instead of being lost.
    lastPaintMs_ = now;
}

void HelpPageForm::paintError(const Canvas& canvas)
{
    drawColor = themeColor(ColourForeground);
    const int32_t x = canvas.clipX() + ErrorX;
    const int32_t y = canvas.clipY() + ErrorY;
    const int32_t errorFont = fontForRole(1);
    const int32_t pathFont = fontForRole(0);
    canvas.drawText(x, y, appLocale().text(TextId::ErrorOpeningFile).c_str(), errorFont);
    canvas.drawText(x, y + fontHeight(errorFont), path_ ? path_ : "index.htm", pathFont);
    drawWrapped(canvas, x, y + fontHeight(errorFont) + fontHeight(pathFont),
                canvas.clipWidth() - 2 * ErrorX, refusal_.c_str(), pathFont);
}

void HelpPageForm::paintBusy(const Canvas& canvas)
{
    const ImageData& hourglass = builtinIcon(BuiltinIcon::Wait);
    canvas.drawImage(hourglass.pixels(), (canvas.clipWidth() - hourglass.width()) / 2, BusyIconY,
                     hourglass.width(), hourglass.height(), 0, hourglass.bitsPerPixel());
}

void HelpPageForm::paintScrollBar(const Canvas& canvas)
{
    const int32_t height = canvas.clipHeight();
    const int32_t document = viewer_.documentHeight();
    // Also keeps `range` below above zero, which the division needs.
    if (height <= 0 || document <= height)
        return;
    const int32_t left = canvas.clipX() + canvas.clipWidth() - ScrollBarWidth;
    const int32_t top = canvas.clipY();

    drawColor = themeColor(ColourFocus) & ScrollTrackAlphaMask;
    canvas.fillRect(left, top, ScrollBarWidth, ScrollBarWidth);
    canvas.fillRect(left, top + height - ScrollBarWidth, ScrollBarWidth, ScrollBarWidth);
    canvas.drawVLine(top + ScrollBarWidth, top + height - 5, left + 1);

    // (H - 28) x (-shown) / (D - H), a remainder above half rounding up.
    const int32_t travel = height - 2 * ScrollBarWidth - ThumbHeight;
    const int32_t range = document - height;
    // The product is formed in 64 bits so that long pages cannot overflow it. With height 415 and
    // document 1000, travel is 387 and range 585: scroll -585 gives 387, the lowest place, and
    // scroll -1 gives 0 with remainder 387, rounded up to 1.
    const int64_t scaled = int64_t(travel) * -viewer_.shownScroll();
    int32_t thumb = static_cast<int32_t>(scaled / range);
    if (2 * (scaled % range) > range)
        ++thumb;
    drawColor = themeColor(ColourFocus);
    canvas.fillRect(left, top + ScrollBarWidth + thumb, ScrollBarWidth, ThumbHeight);
}
