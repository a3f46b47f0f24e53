// The title bar with its debug line and help hint, and the soft-key bar.

#include "gui/Form.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <algorithm>

namespace {

constexpr int TitleRadius = 5;
constexpr int KeyRadius = 10;
constexpr int KeyGap = 5;
constexpr int KeyHeight = 40;
// Distance from the right end of the title bar to the left edge of the help icon, not a margin
// behind the icon.
constexpr int HelpIconInset = 29;
constexpr int HintStartMs = 5000;
constexpr int HintMiddleMs = 10000;
constexpr int HintEndMs = 15000;
constexpr int IconAlpha = 127;

// Keeps the low 24 bits of the theme colour and replaces the top byte. alpha must lie in 0 to 255,
// as higher bits are lost in the shift; both callers cap it first.
uint32_t themeWithAlpha(int i, int alpha)
{
    return (themeColor(i) & 0xFFFFFF) | (uint32_t(alpha) << 24);
}

bool isCjkLanguage()
{
    const int selected = appConfig().languageIndex;
    return appLocale().isChinese(selected) || appLocale().isJapanese(selected);
}

// Needs drawColor set beforehand, since it picks a font but no colour.
void drawDebugLine(const Canvas& canvas, Canvas::Point origin)
{
    String line;
    formatNotAvailable(line, "I: ");
    line.append(" | Dbg ");
    for (int i = 0; i < 5; ++i) {
        line.appendFixed(debugValues[i], 0, 0, '.', false);
        // Separates the five values with spaces and leaves none after the last.
        if (i < 4)
            line.append(' ');
    }
    canvas.drawText(origin.x + 5, origin.y, line.c_str(), fontForRole(3));
}

// Cell colours (cell, then content) of a soft-key kind.
struct KeyColours
{
    // Both fields are theme colour indices, turned into real colours by themeColor only when the
    // key is painted.
    int cell;
    int content;
};

KeyColours keyColours(int32_t kind)
{
    switch (kind) {
    case SoftKey::TextOn:
    case SoftKey::IconOn:
        return {ColourEdit, ColourEditKeyText};
    case SoftKey::TextDisabled:
    case SoftKey::IconDisabled:
    case SoftKey::Empty:
        return {ColourBox, ColourBoxText};
    // Any other kind, such as TextKey, gets the plain key colours, so a newly added kind lands
    // here until it has its own case.
    default:
        return {ColourKey, ColourKeyText};
    }
}

} // namespace

void Form::paintTitleBar(Canvas& canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t width = canvas.clipWidth();
    // Comes before the title test so that a form without a title still shows the debug line.
    if (debugOverlay) {
        drawColor = themeColor(ColourForeground);
        drawDebugLine(canvas, origin);
    }
    if (!title)
        return;
    const int32_t font = fontForRole(2);
    drawColor = themeColor(ColourTitleBackground);
    // The 20 extra pixels are the 10 above the text, matching the y offset of drawText below, and
    // 10 under it.
    canvas.fillRoundRect(origin.x, origin.y, width, fontHeight(font) + 20, TitleRadius);
    drawColor = themeColor(ColourTitleText);
    canvas.drawText(origin.x + 12, origin.y + 10, title->c_str(), font);
    // In Chinese and Japanese, or without a help page, the bar ends with the title: neither the
    // icon nor the hint is drawn.
    if (isCjkLanguage() || helpPage == 0)
        return;
    paintHelpHint(canvas, width);
}

void Form::paintHelpHint(Canvas& canvas, int32_t width)
{
    const ImageData& icon = builtinIcon(BuiltinIcon::Help);
    const int32_t iconX = width - HelpIconInset;
    int iconAlpha = IconAlpha;
    // Once the hint has run its course, the icon stays at its resting alpha and each paint
    // restarts the idle counter.
    if (helpHintDone) {
        resetKeyIdle();
    } else {
        const int idle = keyIdleMs();
        if (idle > HintStartMs) {
            // Fades in from 5 s and out towards 15 s, one alpha step per 8 ms. At 6000 ms idle v
            // is 125, so the hint has alpha 125 and the icon 252; at 10000 ms v is 625 and both
            // are capped at 255; at 14000 ms v is back to 125. The max keeps v at 0 after 15 s.
            const int v =
                idle < HintMiddleMs ? (idle - HintStartMs) / 8 : std::max(HintEndMs - idle, 0) / 8;
            iconAlpha = std::min(IconAlpha + v, 255);
            const int hintAlpha = std::min(v, 255);
            const Canvas::Point origin = canvas.getAbsolutePosition();
            const char* hint = appLocale().text(TextId::PressMenuForHelp).c_str();
            const int32_t font = fontForRole(3);
            const int32_t w = textWidth(font, hint);
            drawColor = themeWithAlpha(ColourBox, hintAlpha);
            // The box starts 15 pixels left of the text and runs on behind the icon, which is why
            // the icon is drawn last.
            canvas.fillRect(origin.x + iconX - w - 20, origin.y + 1, w + 54, 30);
            drawColor = themeWithAlpha(ColourForeground, hintAlpha);
            canvas.drawText(origin.x + iconX - w - 5, origin.y + 8, hint, font);
            if (idle > HintEndMs)
                helpHintDone = true;
        }
    }
    drawColor = themeColor(ColourTitleText);
    // The image calls here and in paintButtonBar pass coordinates without the origin that the fill
    // and text calls add.
    canvas.drawImageAlpha(icon.pixels(), iconX, 5, icon.width(), icon.height(), iconAlpha,
                          icon.bitsPerPixel());
}

void Form::paintButtonBar(Canvas& canvas)
{
    if (!buttonBarShown)
        return;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t width = canvas.clipWidth();
    const int32_t height = canvas.clipHeight();
    // The 20 pixels are the four gaps of KeyGap between five cells. With a width of 320, cells are
    // 300 / 5 = 60 wide and start at 0, 65, 130, 195 and 260, so the last one ends exactly at 320.
    // A remainder of the division stays free at the right.
    const int32_t keysWidth = width - 20;
    const int32_t cellWidth = keysWidth / 5;
    const int32_t halfCell = keysWidth / 10;
    const int32_t top = height - ButtonBarHeight;
    const int32_t textFont = fontForRole(2);
    for (int k = 0; k < SoftKeyCount; ++k) {
        const SoftKey& key = softKeys[k];
        const KeyColours colours = keyColours(key.kind);
        const int32_t left = k * (cellWidth + KeyGap);
        // With 4 pixels or fewer the division gives cells of width 0, so there is nothing to fill.
        if (keysWidth > 4) {
            drawColor = themeColor(colours.cell);
            canvas.fillRoundRect(origin.x + left, origin.y + top, cellWidth, KeyHeight, KeyRadius);
        }
        drawColor = themeColor(colours.content);
        // Text wins over an icon; a key with neither shows just its coloured cell.
        if (const String* text = key.text()) {
            const int32_t font = key.kind == SoftKey::TextKey ? textFont | FONT_REVERSED : textFont;
            const int32_t x = left + halfCell - textWidth(font, text->c_str()) / 2;
            const int32_t y = top + (KeyHeight - fontHeight(font)) / 2;
            canvas.drawText(origin.x + x, origin.y + y, text->c_str(), font);
        } else if (const ImageData* icon = key.icon()) {
            // Icons are drawn reversed except on the disabled and switched-on cells, the two kinds
            // that keyColours gives other colours than a plain key.
            const uint32_t flags = key.kind == SoftKey::IconDisabled || key.kind == SoftKey::IconOn
                                       ? 0
                                       : FONT_REVERSED;
            canvas.drawImage(icon->pixels(), left + halfCell - icon->width() / 2,
                             top + 22 - icon->height() / 2, icon->width(), icon->height(), flags,
                             icon->bitsPerPixel());
        }
    }
}
