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
#include "gui/help/HelpPageOpener.h"
#include "gui/help/PageCostAccount.h"
#include "platform/Locale.h"

#include <cstdio>
#include <utility>

namespace {

constexpr int SelectionStep = 2;
constexpr int32_t ErrorX = 10;
constexpr int32_t ErrorY = 20;
constexpr uint32_t ScrollTrackAlphaMask = 0x60FFFFFF;
constexpr int32_t CornerRadius = 5;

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
            if (viewer_.open(index, -1, 0) != PageCheck::Accepted)
                viewer_.open("Help/en/index.htm", -1, 0);
        }
    }
    if (!viewer_.hasDocument())
        account_ = nullptr;
    lastPaintMs_ = static_cast<int32_t>(hostClockMs());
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
    if (!viewer_.hasDocument()) {
        paintError(canvas);
        return;
    }
    // The clock is kept in 32 bits; the difference wraps correctly.
    const int32_t now = static_cast<int32_t>(hostClockMs());
    {
        const PageCostScope firstLayout(std::exchange(account_, nullptr));
        viewer_.draw(canvas, static_cast<int32_t>(uint32_t(now) - uint32_t(lastPaintMs_)));
    }
    paintScrollBar(canvas);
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
    if (const char* refusal = pageRefusalText(viewer_.pageCheck()))
        canvas.drawText(x, y + fontHeight(errorFont) + fontHeight(pathFont), refusal, pathFont);
}

void HelpPageForm::paintScrollBar(const Canvas& canvas)
{
    const int32_t height = canvas.clipHeight();
    const int32_t document = viewer_.documentHeight();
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
    const int64_t scaled = int64_t(travel) * -viewer_.shownScroll();
    int32_t thumb = static_cast<int32_t>(scaled / range);
    if (2 * (scaled % range) > range)
        ++thumb;
    drawColor = themeColor(ColourFocus);
    canvas.fillRect(left, top + ScrollBarWidth + thumb, ScrollBarWidth, ThumbHeight);
}
