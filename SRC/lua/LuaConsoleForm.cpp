/*
 * Paints the Lua output ring as wrapped text that grows upwards from the bottom, and turns the
 * soft keys into actions on it. Each paint starts afresh from the ring: joinRing copies the lines
 * into one buffer with a table of paragraphs, rowBytes cuts a paragraph into rows, and paintForm
 * draws them last row first. No text is kept between paints, so a cleared ring shows as empty at
 * the next one. The form remembers a confirmed reload until leave passes it on.
 */
#include "lua/LuaConsoleForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/IconShape.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "lua/LuaAppReload.h"
#include "lua/LuaOutput.h"
#include "lua/LuaRuntime.h"
#include "platform/Locale.h"

#include <cstring>

namespace {

constexpr int32_t UpdatePeriodMs = 20;
constexpr int32_t SeparatorY = 141;
constexpr int32_t SeparatorInset = 3;
constexpr int32_t TextX = 10;
constexpr int32_t NewestLineY = 140;
constexpr int ConsoleFontRole = 3;
constexpr int NormalColour = 1;
constexpr int ErrorColour = 8;
// Places in softKeys count from 0 and the key events from 1: place 2 (reload) answers KEY_3, place
// 4 answers KEY_5.
constexpr int MemoryKey = 0;
constexpr int ReloadKey = 2;
constexpr int ClearKey = 3;
constexpr int OkKey = 4;

using namespace icon_shape;

// The information sign of the memory-report key: the letter i in a circle.
const IconSource infoIconSource[] = {
    {"",
     24,
     20,
     8,
     {ring(12, 10, 9.2f, 1.6f), disc(12, 5.8f, 1.4f), rect(10.9f, 8.4f, 13.1f, 15.5f)}},
};

const ImageData& infoIcon()
{
    static const IconSheet<1, 480> sheet(infoIconSource);
    return sheet.images[0];
}

// The ring's text joined where it was broken for length: paragraphs of one
// level each, oldest first.
struct Paragraph
{
    int start;
    int bytes;
    uint8_t level;
};
constexpr int JoinedCapacity = LuaLogLineCount * LuaLogLine::TextBytes;

// Fills both buffers and returns the number of paragraphs, at most one per ring line. The wrap
// mark of the line before decides the join: "abc" marked LuaLogWrapBlank and then "def" of the
// same level give "abc def", 7 bytes. A change of level starts a new paragraph whatever the mark.
// No terminator is written, so a paragraph can only be read through its start and bytes.
int joinRing(char* joined, Paragraph* paragraphs)
{
    int count = 0;
    int used = 0;
    uint8_t wrap = LuaLogWrapNone;
    for (int index = 0; index < LuaLogLineCount; ++index) {
        const LuaLogLine* line = luaLogLine(index);
        if (count == 0 || wrap == LuaLogWrapNone || paragraphs[count - 1].level != line->level)
            paragraphs[count++] = {used, 0, line->level};
        else if (wrap == LuaLogWrapBlank)
            joined[used++] = ' ';
        const int bytes = static_cast<int>(std::strlen(line->text));
        std::memcpy(joined + used, line->text, static_cast<size_t>(bytes));
        used += bytes;
        Paragraph& paragraph = paragraphs[count - 1];
        // Measured from the start, so that a joining blank is counted too.
        paragraph.bytes = used - paragraph.start;
        wrap = line->wrap;
    }
    return count;
}

// UTF-8 continuation bytes have the form 10xxxxxx: of C3 A9, only A9 gives 80 when masked with C0.
bool isContinuationByte(char byte)
{
    return (static_cast<uint8_t>(byte) & 0xC0) == 0x80;
}

// Byte length of the first row of `text` (`bytes` long) that fits `width`
// pixels: up to its last blank that fits when a word would not, else as many
// whole characters as fit (at least one). *next is where the following row
// starts (a blank at the break is skipped).
int rowBytes(const char* text, int bytes, int32_t font, int32_t width, int* next)
{
    // With characters 10 pixels wide and a width of 50, "ab cdef" overflows at byte 5 (60 pixels);
    // the last blank is byte 2, so the row is "ab" and the next starts at byte 3.
    int32_t used = 0;
    int blank = -1;
    for (int at = 0; at < bytes;) {
        int end = at + 1;
        while (end < bytes && isContinuationByte(text[end]))
            ++end;
        used += textWidth(font, text + at, 1);
        // The first character passes even when it is wider than the row; otherwise the row would
        // have 0 bytes and the loop in paintForm would never advance.
        if (used > width && at > 0) {
            if (blank > 0) {
                *next = blank + 1;
                return blank;
            }
            *next = at;
            return at;
        }
        if (text[at] == ' ')
            blank = at;
        at = end;
    }
    *next = bytes;
    return bytes;
}

} // namespace

LuaConsoleForm::LuaConsoleForm()
{
    setTitle(&titleText_);
    showMemoryReportKey();
    softKeys[ReloadKey].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[ClearKey].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
    softKeys[OkKey].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
}

void LuaConsoleForm::showMemoryReportKey()
{
    // Reads the setting itself, so the icon is also right when the report was already on before
    // the console opened.
    softKeys[MemoryKey].setIcon(isMemoryReportEnabled() ? SoftKey::IconOn : SoftKey::IconKey,
                                &infoIcon());
}

bool LuaConsoleForm::handleEvent(int event, int /*repeat*/)
{
    switch (event) {
    case KEY_1:
        setMemoryReportEnabled(!isMemoryReportEnabled());
        showMemoryReportKey();
        return false;
    case KEY_3:
        reload();
        return false;
    case KEY_4:
        luaLogClear();
        return false;
    case KEY_5:
    case KEY_ESC:
        leave();
        return true;
    default:
        return false;
    }
}

void LuaConsoleForm::reload()
{
    if (!askYesNo(TextId::ApplyChanges))
        return;
    reloaded_ = 1;
    // Emptied before the reload, so that lines the reload writes are not wiped.
    luaLogClear();
    lua_runtime::reloadModelApps();
}

void LuaConsoleForm::leave()
{
    lua_runtime::leaveAppScreen(reloaded_ != 0);
}

bool LuaConsoleForm::update(int /*elapsedMs*/)
{
    return true;
}

int32_t LuaConsoleForm::updatePeriod()
{
    return UpdatePeriodMs;
}

int64_t LuaConsoleForm::result()
{
    return 0;
}

void LuaConsoleForm::paintForm(Canvas& canvas)
{
    drawColor = themeColor(NormalColour);
    canvas.drawLine(SeparatorInset, SeparatorY, canvas.width() - SeparatorInset, SeparatorY, 1);
    if (canvas.width() <= 0 || canvas.height() <= 0)
        return;
    const int32_t font = fontForRole(ConsoleFontRole);
    const int32_t lineHeight = fontHeight(font);
    const int32_t width = canvas.width() - 2 * TextX;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    char joined[JoinedCapacity];
    Paragraph paragraphs[LuaLogLineCount];
    const int count = joinRing(joined, paragraphs);
    int32_t y = NewestLineY;
    for (int p = count - 1; p >= 0 && y + lineHeight > 0; --p) {
        const Paragraph& paragraph = paragraphs[p];
        // The rows of the paragraph, drawn from its last one upwards.
        int starts[JoinedCapacity + 1];
        int lengths[JoinedCapacity + 1];
        int rows = 0;
        // The test of rows gives an empty paragraph its one blank row.
        for (int at = 0; at < paragraph.bytes || rows == 0;) {
            int next = 0;
            starts[rows] = at;
            lengths[rows++] =
                rowBytes(joined + paragraph.start + at, paragraph.bytes - at, font, width, &next);
            at += next;
        }
        drawColor = themeColor(paragraph.level == LuaLogError ? ErrorColour : NormalColour);
        // y runs on across paragraphs. With a line height of 15 the rows stand at 140, 125 and so
        // on down to -10; -25 ends both loops.
        for (int r = rows - 1; r >= 0 && y + lineHeight > 0; --r, y -= lineHeight) {
            char row[JoinedCapacity + 1];
            // The joined text has no terminators, so each row is copied out to get one.
            std::memcpy(row, joined + paragraph.start + starts[r], static_cast<size_t>(lengths[r]));
            row[lengths[r]] = '\0';
            canvas.drawText(origin.x + TextX, origin.y + y, row, font);
        }
    }
}
