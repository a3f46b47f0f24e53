#include "FirmwareRunFixture.h"

#include "platform/Checksum.h"

#include <QPushButton>
#include <QTextBrowser>

// A model that lists a Lua application, run by the real window: the boot
// starts it, its printed lines reach the log console, "Reload Lua" stops and
// restarts it, and power-off saves its values into the model file.
namespace {

using LuaAppRunTest = FirmwareRunTest;

constexpr const char* AppSource = R"(
local n = 0
return {
  init = function(boot)
    local count = system.pLoad('count', 0)
    print('hello ' .. boot .. ' ' .. count)
    system.pSave('count', count + 1)
  end,
  loop = function() n = n + 1; if n == 5 then print('looping') end end,
  destroy = function() print('bye') end,
})";

TEST_F(LuaAppRunTest, ListedAppBootsPrintsToTheConsoleReloadsAndSavesItsValues)
{
    const QByteArray appId = QByteArray::number(crc16OfText("hello.lua"));
    writeDataFile("Apps/hello.lua", AppSource);
    writeDataFile("Model/0001Test.jsn",
                  R"({"Global":{"Type":"Global","Name":"Trainer","Model-Type":1},)"
                  R"("Lua":[{"Type":"Lua-Props","appID":)" +
                      appId + R"(,"data":["count",0,4]}]})");

    auto* console = window->findChild<QTextBrowser*>("dbgText");
    ASSERT_NE(console, nullptr);
    const auto consoleShows = [console](const char* text) {
        return waitFor([console, text] { return console->toPlainText().contains(text); },
                       StartTimeoutMs);
    };
    startToHomeScreen();
    EXPECT_TRUE(consoleShows("hello 1 4\n"));
    EXPECT_TRUE(consoleShows("looping\n"));

    window->findChild<QPushButton*>("btnReload")->click();
    EXPECT_TRUE(consoleShows("bye\n"));
    EXPECT_TRUE(consoleShows("hello 0 5\n"));

    EXPECT_FALSE(window->close());
    confirmPowerOff();
    ASSERT_TRUE(waitForFirmwareEnd());
    EXPECT_TRUE(fileBytes(QString::fromStdString(dataFile("Model/0001Test.jsn")))
                    .contains(R"("appID":)" + appId + R"(,"data":["count",0,6]})"));
    EXPECT_TRUE(window->close());
}

} // namespace
