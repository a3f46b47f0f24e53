#include "FirmwareRunFixture.h"

#include "platform/Checksum.h"

#include <QTextBrowser>

// A telemetry window of a Lua application that the model shows on the home
// screen, in the real window: the home screen draws the window's tile and
// calls the application's print function with the tile's size.
namespace {

using LuaTelemetryWindowRunTest = FirmwareRunTest;

constexpr const char* AppSource = R"(
local shown = false
local function paint(w, h)
  if not shown then print('window ' .. w .. ' ' .. h); shown = true end
end
return {init = function() system.registerTelemetry(1, 'Gauge', 1, paint) end})";

TEST_F(LuaTelemetryWindowRunTest, ListedAppDrawsItsPlacedWindowOnTheHomeScreen)
{
    const QByteArray appId = QByteArray::number(crc16OfText("gauge.lua"));
    writeDataFile("Apps/gauge.lua", AppSource);
    writeDataFile(
        "Model/0001Test.jsn",
        R"({"Global":{"Type":"Global","Name":"Trainer","Model-Type":1},)"
        R"("Flight-Modes":{"Type":"Flight-Modes","Data":[{"Type":"Fl-Mode","ID":1}]},)"
        R"("Displayed-Telemetry":[{"Type":"Telemetry","Flight-Mode":0,"Item-Type":4,"ID":)" +
            appId + R"(,"Param":1}],"Lua":[{"Type":"Lua-Props","appID":)" + appId +
            R"(,"data":[]}]})");

    auto* console = window->findChild<QTextBrowser*>("dbgText");
    ASSERT_NE(console, nullptr);
    startToHomeScreen();
    // The first tile of the page: 225 pixels wide, in Lua units.
    EXPECT_TRUE(waitFor([console] { return console->toPlainText().contains("window 157 "); },
                        StartTimeoutMs))
        << console->toPlainText().toStdString();

    EXPECT_FALSE(window->close());
    confirmPowerOff();
    ASSERT_TRUE(waitForFirmwareEnd());
    EXPECT_TRUE(window->close());
}

} // namespace
