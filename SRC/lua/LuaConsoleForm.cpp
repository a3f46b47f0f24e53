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

namespace {

constexpr int32_t UpdatePeriodMs = 20;
constexpr int32_t SeparatorY = 141;
constexpr int32_t SeparatorInset = 3;
constexpr int32_t TextX = 10;
constexpr int32_t NewestLineY = 140;
constexpr int ConsoleFontRole = 3;
constexpr int NormalColour = 1;
constexpr int ErrorColour = 8;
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
    const Canvas::Point origin = canvas.getAbsolutePosition();
    int32_t y = NewestLineY;
    for (int index = LuaLogLineCount - 1; index >= 0; --index, y -= lineHeight) {
        const LuaLogLine* line = luaLogLine(index);
        drawColor = themeColor(line->level == LuaLogError ? ErrorColour : NormalColour);
        canvas.drawText(origin.x + TextX, origin.y + y, line->text, font);
    }
}
