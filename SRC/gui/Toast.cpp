/*
 * Keeps one global message with an end time and two alert bytes, and paints it with an opacity
 * taken from the time left. The setters store the text first and then the alert bytes. The text
 * and the alerts have separate "new" marks, which takeToast and takeToastAlert clear
 * independently, so each is handed out once per change. Expiry happens in paintToast: the state is
 * reset by the first paint that finds the time over or the text empty.
 */
#include "gui/Toast.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/GuiNotifier.h"

#include <algorithm>
#include <cstring>

String toastText(ToastTextCapacity);
bool toastShown = false;
int64_t toastEndMs = 0;
uint8_t toastAlert[2] = {0, 0};
bool toastAlertChanged = false;

namespace {

constexpr int Radius = 5;

// Stores the text and the end time; null ends the toast now.
void storeToast(const char* text, int seconds)
{
    const int64_t now = hostClockMs();
    if (text == nullptr) {
        toastText.clear();
        toastShown = false;
        // With the end time at now, the next paint sees the toast as expired and resets the rest
        // of the state.
        toastEndMs = now;
        return;
    }
    // A text longer than the buffer keeps its first whole characters rather
    // than the previous message.
    if (toastText.assign(text) != 0)
        String(text).substring(toastText, 0, 0);
    // An empty text leaves nothing for takeToast to hand out.
    toastShown = !toastText.isEmpty();
    // Widened before multiplying so that a large number of seconds cannot overflow int; 2 seconds
    // set at clock 5000 end at 7000.
    toastEndMs = now + int64_t(seconds) * 1000;
}

void clearToastState()
{
    toastText.clear();
    toastAlert[0] = 0;
    toastAlert[1] = 0;
    toastEndMs = 0;
    toastAlertChanged = false;
    toastShown = false;
}

uint32_t withAlpha(uint32_t colour, int alpha)
{
    // Replaces the top byte, so alpha must be 0 to 255: 0x336699 with alpha 128 becomes
    // 0x80336699.
    return (colour & 0xFFFFFF) | (uint32_t(alpha) << 24);
}

// Draws `length` bytes of `text` centred in a line `width` wide.
void drawCentred(const Canvas& canvas, Canvas::Point origin, int32_t width, int32_t y,
                 const char* text, int length, int32_t font)
{
    // The first of two lines ends at a line break, not at a zero, so the bytes are copied and
    // terminated here. `length` must stay below String::MaxCapacity.
    char line[String::MaxCapacity];
    std::memcpy(line, text, length);
    line[length] = 0;
    const int32_t x = (width - textWidth(font, line)) / 2;
    canvas.drawText(origin.x + x, origin.y + y, line, font);
}

} // namespace

void setToastText(const char* text, int seconds)
{
    storeToast(text, seconds);
    toastAlert[0] = 0;
    toastAlert[1] = 0;
    toastAlertChanged = false;
}

void showToastAlert(const String* text, uint8_t a, uint8_t b, int seconds)
{
    showToastAlertText(text ? text->c_str() : nullptr, a, b, seconds);
}

void showToastAlertText(const char* text, uint8_t a, uint8_t b, int seconds)
{
    storeToast(text, seconds);
    // Compared before the new values are stored. The mark is only ever set here, so repeating the
    // same alert does not hide a change that nobody has taken yet.
    if (toastAlert[0] != a || toastAlert[1] != b)
        toastAlertChanged = true;
    toastAlert[0] = a;
    toastAlert[1] = b;
}

bool takeToastAlert(uint8_t* a, uint8_t* b)
{
    if (!toastAlertChanged)
        return false;
    toastAlertChanged = false;
    *a = toastAlert[0];
    *b = toastAlert[1];
    return true;
}

void takeToast(String* out, uint8_t* a, uint8_t* b)
{
    if (!toastShown)
        return;
    // Clears the text's mark only; toastAlertChanged stays as it is, so takeToastAlert can still
    // report the same alert.
    toastShown = false;
    out->append(toastText);
    *a = toastAlert[0];
    *b = toastAlert[1];
}

void paintToast(Canvas& canvas)
{
    const int64_t now = hostClockMs();
    if (now >= toastEndMs || toastText.isEmpty()) {
        clearToastState();
        return;
    }
    const char* text = toastText.c_str();
    const char* lineBreak = std::strchr(text, '\n');
    const int32_t font = fontForRole(1);
    const int32_t f = fontHeight(font);
    // The remaining milliseconds serve as alpha: 2000 left gives 255 (opaque), 100 left gives 100.
    // The test above guarantees at least 1.
    const int alpha = int(std::min<int64_t>(toastEndMs - now, 255));
    const int32_t width = canvas.clipWidth();
    const int32_t height = lineBreak ? 2 * f + 28 : f + 24;
    const Canvas::Point origin = canvas.getAbsolutePosition();

    drawColor = withAlpha(themeColor(ColourBox), alpha);
    canvas.fillRoundRect(origin.x, origin.y, width, height, Radius);
    // A second fill with a third of the opacity tints the box with the edit colour; at alpha 100
    // it uses 33.
    drawColor = withAlpha(themeColor(ColourEdit), alpha / 3);
    canvas.fillRoundRect(origin.x, origin.y, width, height, Radius);

    drawColor = withAlpha(themeColor(ColourEdit), alpha);
    if (!lineBreak) {
        drawCentred(canvas, origin, width, 10, text, toastText.length(), font);
        return;
    }
    drawCentred(canvas, origin, width, 10, text, int(lineBreak - text), font);
    drawCentred(canvas, origin, width, f + 14, lineBreak + 1, int(std::strlen(lineBreak + 1)),
                font);
}

void installToastHandler()
{
    guiNotifier().setToastHandler(setToastText);
    guiNotifier().setAlertToastHandlers(showToastAlertText, takeToastAlert);
}
