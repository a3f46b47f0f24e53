// The built-in tiles of the home screen: flight mode, antennas, receiver
// voltage, user name, memory, terminal box, trims, transmitter battery,
// model time, model picture and servo telemetry.
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFileCache.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/LoopServices.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/TilePen.h"
#include "model/record/ModelEdit.h"
#include "model/system/SystemStatus.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int32_t Margin = 5;
constexpr int32_t DoublePathMode = 3;
constexpr uint8_t ChargingBit = 0x08;
constexpr uint8_t TwoReceiversBit = 0x40;
constexpr int TrimCount = 4;
// The terminal tile's box follows from these values: 16 cells of 26 make the 416 pixels, and two
// lines of 44 make the 88, that paintTerminalTile writes as plain numbers. A change here has to be
// made there too.
constexpr int TerminalCell = 26;
constexpr int TerminalLineHeight = 44;
constexpr int TerminalColumns = 16;

// A voltage in 1/100 V with two decimals and "V".
void appendVolts(String& out, int32_t hundredths, int width)
{
    out.appendFixed(hundredths, 2, width);
    out.append(appLocale().text(TextId::V).c_str());
}

} // namespace

// Picks the painter by tile number; 12 and any other number without a case draw nothing, which
// leaves just the background. Only the servo telemetry tile uses the parameter.
void HomeScreenForm::paintBuiltinTile(const TilePen& pen, int number, int parameter, bool isDouble)
{
    switch (number) {
    case 1:
        paintFlightModeTile(pen, isDouble);
        break;
    case 2:
    case 3:
        paintAntennaTile(pen, isDouble);
        break;
    case 4:
        paintReceiverVoltageTile(pen, isDouble);
        break;
    case 5:
        paintWideTextTile(pen, TextId::UserName303, appConfig().userName.c_str(), isDouble);
        break;
    case 6:
        text.clear();
        pen.text(8, 8, appLocale().text(TextId::Memory).c_str(), 3, ColourHighlightText);
        formatMemoryUsage(text, "Ext: ");
        pen.text(8, 27, text.c_str(), 3, ColourForeground);
        formatNotAvailable(text, "Int: ");
        pen.text(8, 41, text.c_str(), 3, ColourForeground);
        break;
    case 7:
        paintTerminalTile(pen, isDouble);
        break;
    case 8:
        paintTrimTile(pen, isDouble);
        break;
    case 9:
        paintBatteryTile(pen, isDouble);
        break;
    case 10:
        paintModelTimeTile(pen, isDouble);
        break;
    case 11:
        paintModelPictureTile(pen);
        break;
    case 13:
        paintRx900Tile(pen, isDouble);
        break;
    case 14:
        paintServoTelemetryTile(pen, parameter, isDouble);
        break;
    default:
        break; // background only
    }
}

void HomeScreenForm::paintWideTextTile(const TilePen& pen, TextId label, const char* value,
                                       bool isDouble)
{
    // A value that would come within 9 pixels of the tile width in role 5 is set in role 2
    // instead. On a tile 225 pixels wide the switch comes at a text width of 216.
    const int role = TilePen::textWidth(5, value) >= pen.width() - 9 ? 2 : 5;
    paintValue(pen, appLocale().text(label).c_str(), value, nullptr, role, isDouble);
}

void HomeScreenForm::paintFlightModeTile(const TilePen& pen, bool isDouble)
{
    const FlightMode* mode = model->flightModeAt(displayedFlightMode);
    text.assign(mode ? mode->label.c_str() : "");
    // The paint methods refill the member text, so the name is copied before its pointer goes
    // through paintWideTextTile and paintValue. A missing mode arrives as an empty string.
    const String value(text);
    paintWideTextTile(pen, TextId::Mode, value.c_str(), isDouble);
}

void HomeScreenForm::paintAntennaTile(const TilePen& pen, bool isDouble)
{
    const int32_t w = pen.width();
    const int32_t h = pen.height();
    text.assign(appLocale().text(TextId::Antenna).c_str());
    text.append(" 2.4GHz");
    pen.text(Margin, Margin, text.c_str(), 0, ColourForeground);
    const bool connected = appConfig().isReceiverConnected();
    const ReceiverLink& link = systemState().link;
    // The second receiver gets a row only on a double tile in double-path mode; a normal tile
    // shows just the first receiver's two antennas.
    const int rows = isDouble && appConfig().wirelessMode == DoublePathMode ? 2 : 1;
    // A double tile fills its rows downwards from below the title; a normal one puts its single
    // row against the bottom margin.
    int32_t top = isDouble ? TilePen::ascent(0) + Margin : h - Margin - TilePen::fontHeight(5);
    for (int row = 0; row < rows; ++row) {
        const int32_t baseline = top + TilePen::ascent(5);
        int32_t x = Margin;
        for (int antenna = 0; antenna < 2; ++antenna) {
            text.assign("A");
            // The numbering runs on through the rows: row 1, antenna 0 prints A3 and reads
            // signal[2].
            text.appendFixed(2 * row + antenna + 1, 0);
            text.append(' ');
            // Subtracting the ascent of role 1 from the common baseline makes the small label
            // stand on the same line as the large value. The returned x is where the value starts.
            x = pen.text(x, baseline - TilePen::ascent(1), text.c_str(), 1, ColourForeground);
            text.clear();
            if (connected)
                text.appendFixed(signalLevel(snapshot_.signal[2 * row + antenna]), 0);
            else
                text.assign("-");
            x = pen.text(x, top, text.c_str(), 5, ColourForeground) + 10;
        }
        // The percent sign is painted first because the number is then right-aligned to its left
        // edge.
        const int32_t percentLeft =
            pen.textRight(w - Margin, baseline - TilePen::ascent(2),
                          appLocale().text(TextId::Percent).c_str(), 2, ColourForeground);
        text.clear();
        text.appendFixed(connected ? link.receiverValues[2 * row + 1] : 0, 0, 3);
        pen.textRight(percentLeft, top, text.c_str(), 5, ColourForeground);
        top += TilePen::fontHeight(5);
    }
    if (isDouble)
        pen.text(Margin, h - Margin - TilePen::fontHeight(0), "Ferrow 2.4GHz", 0, ColourForeground);
}

void HomeScreenForm::paintRx900Tile(const TilePen& pen, bool isDouble)
{
    const int32_t h = pen.height();
    text.assign(appLocale().text(TextId::Antenna).c_str());
    text.append(" 900MHz");
    pen.text(Margin, Margin, text.c_str(), 0, ColourForeground);
    const bool inUse = appConfig().rx900InUse();
    const int32_t top =
        isDouble ? TilePen::ascent(0) + Margin : h - Margin - TilePen::fontHeight(5);
    const int32_t baseline = top + TilePen::ascent(5);
    int32_t x = Margin;
    for (int antenna = 0; antenna < 2; ++antenna) {
        text.assign(antenna == 0 ? "A1 " : "A2 ");
        x = pen.text(x, baseline - TilePen::ascent(1), text.c_str(), 1, ColourForeground);
        text.clear();
        // Signals 4 and 5 come after the four of the 2.4 GHz antennas, and whether they are shown
        // depends on rx900InUse, not on the receiver connection.
        if (inUse)
            text.appendFixed(signalLevel(snapshot_.signal[4 + antenna]), 0);
        else
            text.assign("-");
        x = pen.text(x, top, text.c_str(), 5, ColourForeground) + 10;
    }
    if (!isDouble)
        return;
    const int32_t bottom = h - Margin - TilePen::fontHeight(1);
    pen.text(Margin, bottom, "Ferrow 900MHz", 1, ColourForeground);
    if (inUse) {
        text.clear();
        appendVolts(text, snapshot_.voltage[2], 4);
        pen.textRight(pen.width() - Margin, bottom, text.c_str(), 1, ColourForeground);
    }
}

void HomeScreenForm::paintReceiverVoltageTile(const TilePen& pen, bool isDouble)
{
    const int32_t w = pen.width();
    const int32_t h = pen.height();
    const bool connected = appConfig().isReceiverConnected();
    const bool doublePath = appConfig().wirelessMode == DoublePathMode;
    const char* label = appLocale().text(TextId::VoltageRx).c_str();
    const int role = isDouble && !doublePath ? 4 : 5;
    const ReceiverLink& link = systemState().link;
    // A single path gives one large value through paintValue. Double-path mode has two values to
    // place, so it lays them out itself, the first at the left margin and the second at the right.
    if (!doublePath) {
        text.clear();
        if (connected)
            text.appendFixed(snapshot_.voltage[0], 2);
        else
            text.assign("-");
        paintValue(pen, label, text.c_str(),
                   connected ? appLocale().text(TextId::V).c_str() : nullptr, role, isDouble);
    } else {
        pen.text(Margin, Margin, label, 0, ColourForeground);
        const int32_t top =
            isDouble ? TilePen::ascent(0) + Margin : h - Margin - TilePen::fontHeight(5);
        text.clear();
        appendVolts(text, snapshot_.voltage[0], 0);
        pen.text(Margin, top, text.c_str(), 5, ColourForeground);
        text.clear();
        appendVolts(text, snapshot_.voltage[1], 0);
        pen.textRight(w - Margin, top, text.c_str(), 5, ColourForeground);
    }
    if (!isDouble)
        return;
    const int lines = doublePath ? 2 : 1;
    for (int receiver = 0; receiver < lines; ++receiver) {
        text.assign(doublePath ? (receiver == 0 ? "Rx1  " : "Rx2  ") : "");
        appendVolts(text, link.voltageExtremes[receiver][0], 5);
        text.append(" ... ");
        appendVolts(text, link.voltageExtremes[receiver][1], 5);
        // Lines are stacked upwards from the bottom margin: with two receivers the first is raised
        // by 2 - 1 - 0 = 1 line height and the second by 0. A single line also lands at the
        // bottom.
        const int32_t bottomTop = h - Margin - TilePen::fontHeight(1);
        const int32_t top = bottomTop - (lines - 1 - receiver) * TilePen::fontHeight(1);
        pen.text(Margin, top, text.c_str(), 1, ColourForeground);
    }
}

void HomeScreenForm::paintTerminalTile(const TilePen& pen, bool isDouble)
{
    const bool twoReceivers = (model->modelFlags & TwoReceiversBit) != 0;
    // The terminal box takes the same room in either size (see spanOf), so the size flag is free
    // to choose the box: with two receivers a double item shows the second one, a normal item the
    // first.
    const bool second = twoReceivers && isDouble;
    text.assign(appLocale().text(TextId::Orvobox).c_str());
    if (twoReceivers)
        text.append(second ? " 2" : " 1");
    pen.text(Margin, Margin, text.c_str(), 0, ColourForeground);
    // The character area is centred, and its frame stands 10 pixels outside it on each side, which
    // gives 436 x 108. On a 460 x 182 tile the area starts at 22, 47.
    const int32_t bx = (pen.width() - 416) / 2;
    const int32_t by = (pen.height() - 88) / 2;
    pen.outline(bx - 10, by - 10, 436, 108, ColourForeground);
    const auto& lines = systemState().link.terminalLines[second ? 1 : 0];
    const int32_t lineTop = (TerminalLineHeight - TilePen::fontHeight(5)) / 2;
    for (int line = 0; line < 2; ++line) {
        // A line ends at its zero byte or after 16 columns, so a full line needs no terminator.
        for (int column = 0; column < TerminalColumns && lines[line][column] != '\0'; ++column) {
            // Each character is converted alone, as a one-character string, and centred in its
            // cell; printed as whole strings the columns would drift with the glyph widths.
            const char raw[2] = {lines[line][column], '\0'};
            text.clear();
            appendDeviceText(text, raw);
            const int32_t glyphWidth = TilePen::textWidth(5, text.c_str());
            pen.text(bx + column * TerminalCell + (TerminalCell - glyphWidth) / 2,
                     by + line * TerminalLineHeight + lineTop, text.c_str(), 5, ColourForeground);
        }
    }
}

void HomeScreenForm::paintTrimTile(const TilePen& pen, bool isDouble)
{
    const int32_t w = pen.width();
    const int32_t h = pen.height();
    flags |= FlagTrimTileShown;
    pen.text(Margin, Margin, appLocale().text(TextId::Trim).c_str(), 0, ColourForeground);
    int values[TrimCount];
    int markers[TrimCount];
    {
        // The four trims are copied out under one edit, which ends with this block, so no painting
        // happens while it is held.
        const ModelEdit read(*model);
        for (int i = 0; i < TrimCount; ++i) {
            int16_t functionId = 0;
            values[i] = model->trimValue(i, &functionId);
            ModelFunction* function = model->findFunction(functionId);
            const bool reversed = function != nullptr && function->control.isAssigned() &&
                                  function->control.hasFlag(0x01);
            // Reversal turns only the marker: a trim of 20 still prints 20, but its marker goes to
            // -20.
            markers[i] = reversed ? -values[i] : values[i];
        }
    }

    const int32_t ascent0 = TilePen::ascent(0);
    // The scale length is nine tenths of the tighter of the two limits, made even so that length -
    // 1 is odd and has a middle pixel. For a limit of 107: 96, plus 1 is 97, rounded down to 96,
    // which draws 95 pixels with 47 on each side of the centre.
    int32_t length = std::min(h - ascent0 - 10, (w - 10) / 2) * 9 / 10 + 1;
    length &= ~1;
    const int role = isDouble ? 2 : 0;
    const int32_t fontH = TilePen::fontHeight(role);
    // The width left by the two horizontal scales is split into three equal gaps. With w 225 and
    // length 96 that is (225 - 190) / 3 = 11, plus 47 gives a centre at 58, and the right scale
    // mirrors it at 167.
    const int32_t cl = (w - 2 * (length - 1)) / 3 + (length - 1) / 2;
    const int32_t cy = ascent0 + (h - ascent0) / 2;
    // Returns a pointer into the shared text buffer, which the next call overwrites, so each value
    // is painted before another is asked for.
    auto valueText = [&](int i) {
        text.clear();
        text.appendFixed(values[i], 0);
        if (isDouble)
            text.append('%');
        return text.c_str();
    };
    // Horizontal scales: trim 2 left, trim 0 right.
    const int32_t centres[2] = {cl, w - cl};
    const int horizontal[2] = {2, 0};
    for (int k = 0; k < 2; ++k) {
        const int32_t centre = centres[k];
        pen.fill(centre - (length - 1) / 2, h - 11, length - 1, 1, ColourForeground);
        pen.fill(centre, h - 16, 1, 11, ColourForeground);
        const char* value = valueText(horizontal[k]);
        pen.text(centre - TilePen::textWidth(role, value) / 2, h - 16 - fontH, value, role,
                 ColourForeground);
        // A value of 100 is full deflection. With length 96 it gives 100 * 92 / 200 = 46, and the
        // 3-pixel bar covers offsets 45 to 47, ending exactly at the end of the scale.
        if (isDouble)
            pen.fill(centre + markers[horizontal[k]] * (length - 4) / 200 - 1, h - 15, 3, 9,
                     ColourFocus);
    }
    // Vertical scales: trim 3 left, trim 1 right.
    const int32_t columns[2] = {10, w - 11};
    const int vertical[2] = {3, 1};
    for (int k = 0; k < 2; ++k) {
        pen.fill(columns[k], cy - (length - 1) / 2, 1, length - 1, ColourForeground);
        pen.fill(k == 0 ? 5 : w - 16, cy, 11, 1, ColourForeground);
        const char* value = valueText(vertical[k]);
        const int32_t top = cy - fontH / 2;
        if (k == 0)
            pen.text(16 + fontH / 5, top, value, role, ColourForeground);
        else
            pen.textRight(w - 16 - fontH / 5, top, value, role, ColourForeground);
        // The offset is subtracted because y grows downwards: a positive marker moves up.
        if (isDouble)
            pen.fill(k == 0 ? 6 : w - 15, cy - markers[vertical[k]] * (length - 4) / 200 - 1, 9, 3,
                     ColourFocus);
    }
}

void HomeScreenForm::paintBatteryTile(const TilePen& pen, bool isDouble)
{
    text.assign(appLocale().text(TextId::TxBattery).c_str());
    text.append(' ');
    const bool charging = (loopServices().powerFlags() & ChargingBit) != 0;
    // Testing the lowest bit of the seconds shows the marks in odd seconds only, so they blink
    // while charging.
    if (style.chargeMarker && charging && (hostClockSeconds() & 1) != 0)
        text.append(" +++");
    pen.text(Margin, Margin, text.c_str(), 0, ColourForeground);
    struct Line
    {
        int32_t value;
        int decimals;
        int width;
        const char* unit;
    };
    const Line lines[3] = {{battery.voltage, 2, 4, appLocale().text(TextId::V).c_str()},
                           {battery.current, 0, 3, "mA"},
                           {battery.capacity, 1, 6, "mAh"}};
    const int count = isDouble ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        text.clear();
        text.appendFixed(lines[i].value, lines[i].decimals, lines[i].width);
        int32_t right;
        int32_t top;
        if (isDouble) {
            right = 160;
            top = 40 + 45 * i;
        } else {
            right = i == 0 ? 75 : 180;
            top = 40;
        }
        pen.textRight(right, top, text.c_str(), 5, ColourForeground);
        const int32_t unitTop = top + TilePen::ascent(5) - TilePen::ascent(2);
        pen.text(isDouble ? 165 : right + 5, unitTop, lines[i].unit, 2, ColourForeground);
    }
}

void HomeScreenForm::paintModelTimeTile(const TilePen& pen, bool isDouble)
{
    const uint64_t seconds = model->modelTime / 1000;
    text.clear();
    // Hours are not wrapped; minutes and seconds are, and they get a leading zero: 3725000 ms is
    // 3725 s, shown as 1:02:05.
    text.appendUFixed(static_cast<uint32_t>(seconds / 3600), 0);
    text.append(':');
    text.appendFixed(static_cast<int32_t>(seconds / 60 % 60), 0, 2, '.', true);
    text.append(':');
    text.appendFixed(static_cast<int32_t>(seconds % 60), 0, 2, '.', true);
    int role = 5;
    if (isDouble)
        role = TilePen::textWidth(4, text.c_str()) >= pen.width() - 9 ? 5 : 4;
    const String value(text);
    paintValue(pen, appLocale().text(TextId::ModelTime).c_str(), value.c_str(), nullptr, role,
               isDouble);
}

void HomeScreenForm::paintModelPictureTile(const TilePen& pen)
{
    const ImageData* picture = nullptr;
    if (!model->image.isEmpty()) {
        const ImageData& image = cachedModelImage(model->image.c_str(), 1);
        // An image that comes back empty is handled like a model without an image name: the tile
        // shows three dots.
        picture = image.isEmpty() ? nullptr : &image;
    }
    if (picture == nullptr) {
        pen.text(pen.width() / 2, pen.height() / 2, "...", 2, ColourForeground);
        return;
    }
    pen.picture(*picture, (pen.width() - picture->width()) / 2,
                (pen.height() - picture->height()) / 2);
}
