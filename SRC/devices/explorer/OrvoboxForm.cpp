/*
 * Drives the terminal box screen: flags_ holds the mode bit and the chosen target, and update
 * merges it with the held keys into the shared rfCommand byte. The constructor reads which
 * receivers the model uses, which decides the key label and the target rotation, and enters bind
 * mode; the destructor leaves it. Esc does not close the form directly but starts exitCount_, and
 * update then writes the released byte until the count runs out. Painting takes the target's text
 * from the shared line table.
 */
#include "devices/explorer/OrvoboxForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/TerminalBoxLines.h"
#include "platform/DeviceText.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"

#include <cstring>

namespace {

constexpr uint8_t ButtonBits = 0xF0;
constexpr uint8_t TargetBits = 0x06;

// The RF command bit of each terminal-box button, cleared while held.
struct ButtonKey
{
    uint32_t key;
    uint8_t bit;
};
constexpr ButtonKey Buttons[] = {
    {KEY_1, 0x80}, // left
    {KEY_2, 0x10}, // right
    {KEY_3, 0x40}, // down
    {KEY_4, 0x20}, // up
};

constexpr int32_t CellWidth = 26;
constexpr int32_t BandHeight = 44;
constexpr int32_t BoxWidth = 416; // 16 cells
constexpr int32_t BoxHeight = 88; // two bands
constexpr int32_t FrameInset = 10;
constexpr int32_t BarHeight = 12;
constexpr int32_t BarGap = 22;
constexpr int LineFont = 5;
constexpr int GlyphBytes = 5; // one UTF-8 sequence and the terminator

const char* const TargetNames[] = {"1", "2", "900"};

} // namespace

OrvoboxForm::OrvoboxForm()
{
    setTitle(&appLocale().text(TextId::Orvobox));
    helpPage = HelpPage;
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Left));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Right));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Down));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Up));
    Config& config = appConfig();
    {
        const ModelEdit read(config.model);
        secondReceiver_ = (config.model.modelFlags & Model::FlagDoublePath) != 0;
        receiver900_ = (config.model.receiverFlags & Model::Receiver900Enabled) != 0;
    }
    // Has to follow the reading of the model flags, since the label depends on them.
    setTarget(Receiver1);
    config.enterBindMode();
    if (config.modelLocked())
        screenManager().pushForm(FormTable::create(form_key::ModelLock, ModelLockMode::Other),
                                 true);
    // Asked again because the model may have been unlocked in the lock form. Bind mode is already
    // on at this point; the destructor ends it when the form closes here too.
    if (config.modelLocked())
        closeForm();
}

OrvoboxForm::~OrvoboxForm()
{
    appConfig().leaveBindMode();
}

void OrvoboxForm::setTarget(Target target)
{
    flags_ = static_cast<uint8_t>((flags_ & ~TargetBits) | target << 1);
    if (secondReceiver_ || receiver900_) {
        targetLabel_ = "OB ";
        targetLabel_.append(TargetNames[target]);
    } else {
        targetLabel_ = appLocale().text(TextId::Ok);
    }
    softKeys[4].setText(SoftKey::TextKey, &targetLabel_);
}

// Steps through 1, 2 and 900 and round again, passing over unused receivers: with only the 900
// enabled it goes 1, 900, 1. From Receiver1 it assumes that a further receiver is in use, which
// handleEvent checks first.
OrvoboxForm::Target OrvoboxForm::nextTarget() const
{
    switch (target()) {
    case Receiver1:
        return secondReceiver_ ? Receiver2 : Receiver900;
    case Receiver2:
        return receiver900_ ? Receiver900 : Receiver1;
    default:
        return Receiver1;
    }
}

bool OrvoboxForm::update(int /*elapsedMs*/)
{
    uint8_t& command = systemState().rfCommand;
    if (!isLeaving()) {
        // One load serves all four buttons, so the byte reflects a single moment. With the 900
        // target flags_ is 0x05; holding KEY_4 clears 0x20 from 0xF5 and gives 0xD5.
        const uint32_t held = buttonMask.load(std::memory_order_acquire);
        command = flags_ | ButtonBits;
        for (const ButtonKey& button : Buttons) {
            if (held & button.key)
                command = static_cast<uint8_t>(command & ~button.bit);
        }
        return true;
    }
    command = ReleasedCommand;
    if (exitCount_ > LeavingUpdates)
        closeForm();
    ++exitCount_;
    return true;
}

bool OrvoboxForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4:
        // Brings the changed key into the command byte at once instead of at the next periodic
        // update.
        update(0);
        return true;
    case KEY_5:
        if (secondReceiver_ || receiver900_) {
            setTarget(nextTarget());
            return true;
        }
        [[fallthrough]];
    case KEY_ESC:
        // A repeated Esc must not set the count back to 1, or the form would stay open longer.
        if (!isLeaving())
            exitCount_ = 1;
        return true;
    default:
        return false;
    }
}

void OrvoboxForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t x0 = (canvas.clipWidth() - BoxWidth) / 2;
    const int32_t y0 = (canvas.clipHeight() - BoxHeight) / 2;
    const int32_t font = fontForRole(LineFont);
    const int32_t lineTop = (BandHeight - fontHeight(font)) / 2;
    const TerminalBoxLines& table = terminalBoxLines();
    for (int index = 0; index < TerminalBoxLines::LinesPerTarget; ++index) {
        // The extra zero byte terminates the text, as memcpy copies exactly LineLength bytes.
        char raw[TerminalBoxLines::LineLength + 1] = {};
        std::memcpy(raw, table.line(target(), index), TerminalBoxLines::LineLength);
        String text;
        appendDeviceText(text, raw);
        const char* p = text.c_str();
        for (int cell = 0; *p && cell < TerminalBoxLines::LineLength; ++cell) {
            uint32_t codePoint = 0;
            const char* next = String::decodeUtf8(p, &codePoint);
            if (!next)
                break;
            char glyph[GlyphBytes] = {};
            std::memcpy(glyph, p, static_cast<size_t>(next - p));
            p = next;
            // Centres each character in its own cell: one 10 pixels wide in cell 3 starts 78 + 8 =
            // 86 pixels from x0.
            const int32_t left = x0 + CellWidth * cell + (CellWidth - textWidth(font, glyph)) / 2;
            canvas.drawText(at.x + left, at.y + y0 + BandHeight * index + lineTop, glyph, font);
        }
    }
    canvas.drawRect(at.x + x0 - FrameInset, at.y + y0 - FrameInset, BoxWidth + 2 * FrameInset,
                    BoxHeight + 2 * FrameInset);
    // The bar runs from 22 to 10 pixels above the text area, so its lower edge meets the top of
    // the frame.
    canvas.fillRect(at.x + x0 - FrameInset, at.y + y0 - BarGap, BoxWidth + 2 * FrameInset,
                    BarHeight);
}
