/*
 * Drives the Lua serial library from two small applications whose port is one end of a
 * pseudo-terminal, while the test reads and writes the other end. The fixture loads both
 * applications and assigns the port to Lua. A test then stores a function body in the Lua table
 * `actions`, runs a loop pass and compares the text left in `results`. The calls are tied together
 * by ownership: the application that opens the port holds it until `serial.deinit`. The last test
 * leaves the port alone and puts answers into the device registry, which a loop pass hands to Lua
 * callbacks.
 */
#include "LuaShow.h"
#include "LuaTestHost.h"
#include "gui/ModelApps.h"

#include "devices/bus/SerialParameters.h"
#include "devices/bus/UserSerialPort.h"
#include "devices/registry/DeviceRegistry.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaSerialOwner.h"
#include "model/system/Config.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QSettings>

#include <string>

#include "lua.hpp"
#include "support/ModelAppsList.h"

// The serial library over a pseudo-terminal pair, and the two services that
// run before every pass of the applications: the serial receive callback and
// the device answers for applications.
namespace {

// QSettings picks its store by this name and the application name, so another spelling would write
// to a different store.
constexpr char Organisation[] = "Orvo";
constexpr char BusPortKey[] = "Serial/port";

// Stores a key of the serial settings as the emulator's settings store has it.
void storeSetting(const char* key, const std::string& value)
{
    // The temporary object is enough: QSettings objects of one process with the same names see
    // each other's changes at once.
    QSettings(Organisation, QCoreApplication::applicationName())
        .setValue(key, QString::fromStdString(value));
}

void runLoops()
{
    lua_runtime::callApps(LuaAppLoop, 0);
}

// Each application runs the function actions[<its name>] once, from its
// loop, and leaves show(pcall(function)) in results[<its name>].
constexpr char AppSource[] =
    "return {loop = function()\n"
    "  local action = actions[name]\n"
    "  if action then actions[name] = nil; results[name] = show(pcall(action)) end\n"
    "end}";

class LuaSerialLibraryTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        ASSERT_TRUE(peer.isOpen());
        deviceRegistry().reset(true);
        for (const char* name : {"first", "second"}) {
            // The line put in front gives the shared source its own `name`, so the application
            // from first.lua looks up actions['first'] and no other entry.
            writeFile(std::string("Apps/") + name + ".lua",
                      std::string("local name = '") + name + "'\n" + AppSource);
            ASSERT_EQ(listModelApp(appIdOfName((std::string(name) + ".lua").c_str())), 0);
        }
        ASSERT_EQ(scanModelApps(appConfig().model, false), 0);
        ASSERT_EQ(lua_runtime::callApps(LuaAppInit, 1), 0);
        // Must run before the first loop pass that finds an action, because the applications wrap
        // the results in `show`.
        ASSERT_EQ(run(LuaShowFunction), "");
        // Both tables must exist before any loop pass, since the loop indexes `actions` each time.
        ASSERT_EQ(run("actions = {} results = {}"), "");
        // Without this assignment `serial.init` refuses the peer's name too.
        SerialParameters::storeLuaPortName(QString::fromStdString(ptsName()));
    }
    // The port, the registry and the application list outlive a single test object, so they are
    // emptied here before the host itself is torn down.
    void TearDown() override
    {
        lua_runtime::resetLuaSerialPort();
        deviceRegistry().reset(true);
        clearModelApps();
        LuaTestHost::TearDown();
    }
    // The peer's name without "/dev/".
    std::string ptsName() const { return peer.portName().substr(std::string("/dev/").size()); }

    // Runs the body in the named application's loop and answers its results.
    std::string inApp(const std::string& app, const std::string& body)
    {
        // An error returned here means that the body did not compile. An error while it runs is
        // caught by the application's pcall and shows up as "false,message" in the result. The old
        // result is cleared so that an action that did not run cannot pass with the previous
        // answer.
        const std::string error = run("actions['" + app + "'] = function() " + body +
                                      " end results['" + app + "'] = nil");
        if (!error.empty())
            return error;
        runLoops();
        // The first "true" of an answer comes from the application's pcall: "true,false,Locked" is
        // a call that returned false and a message, not one that raised an error.
        return eval("return results['" + app + "']");
    }
    std::string initCall(const std::string& name)
    {
        // The name goes between single quotes unescaped, so it must hold no quote and no
        // backslash.
        return "return serial.init('" + name + "', 115200)";
    }

    // Constructed with the fixture, before SetUp asks for its name.
    PtyPeer peer;
};

TEST_F(LuaSerialLibraryTest, OneAppOwnsThePortAndTalksToThePeer)
{
    const std::string pts = ptsName();
    EXPECT_EQ(inApp("first", initCall(pts)), "true,1");
    EXPECT_EQ(inApp("second", initCall(pts)), "true,false,Already configured");
    // Calls on a port held by another application return false and "Locked"; they raise no error,
    // unlike the wrong arguments further down.
    EXPECT_EQ(inApp("second", "return serial.write(1, 65)"), "true,false,Locked");
    EXPECT_EQ(inApp("second", "return serial.onRead(1, nil)"), "true,false,Locked");
    EXPECT_EQ(inApp("second", "return serial.setBaudrate(1, 9600)"), "true,false,Locked");
    EXPECT_EQ(inApp("second", "return serial.deinit(1)"), "true,false,Locked");

    // The number 65 gives one byte, 'BC' two and the number 0 a zero byte, so four bytes are
    // counted.
    EXPECT_EQ(inApp("first", "return serial.write(1, 65, 'BC', '', 0)"), "true,4");
    EXPECT_EQ(peer.readRaw(200), (PtyPeer::Bytes{'A', 'B', 'C', 0}));
    // 256 and -1 lie just outside the range of a byte on either side.
    EXPECT_EQ(inApp("first", "return pcall(serial.write, 1, 256)"), "true,false,invalid number");
    EXPECT_EQ(inApp("first", "return pcall(serial.write, 1, -1)"), "true,false,invalid number");
    EXPECT_EQ(inApp("first", "return pcall(serial.write, 2, 1)"),
              "true,false,bad argument #1 to 'serial.write' (Unknown serial)");
    EXPECT_EQ(inApp("first", "return pcall(serial.write, 1, true)"),
              "true,false,bad argument #2 to 'serial.write' (string expected, got boolean)");
    // Computed numbers are truncated to their byte.
    EXPECT_EQ(inApp("first", "return serial.write(1, 5 / 2, 131 / 2)"), "true,2");
    // 5 / 2 is 2.5 and becomes 2; 131 / 2 is 65.5 and becomes 65, which is 'A'.
    EXPECT_EQ(peer.readRaw(200), (PtyPeer::Bytes{2, 'A'}));
    EXPECT_EQ(inApp("first", "return pcall(serial.deinit, 2)"),
              "true,false,bad argument #1 to 'serial.deinit' (Unknown serial)");
    EXPECT_EQ(inApp("first", "return serial.setBaudrate(1, 9600)"), "true,true");
    EXPECT_TRUE(peer.readRaw(20).empty());

    // Bytes without a callback are dropped; with one they reach it.
    peer.writeRaw({'x'});
    peer.readRaw(50);
    runLoops();
    EXPECT_EQ(UserSerialPort::instance().available(), 0u);
    // The '|' after each call shows how the bytes were grouped: "hey|" means one call with all
    // three. The write inside the callback must succeed as well, so the callback has to run on
    // behalf of the application that owns the port.
    EXPECT_EQ(inApp("first", "return serial.onRead(1, function(bytes) "
                             "received = (received or '') .. bytes .. '|' "
                             "owner = serial.write(1, 'ok') end)"),
              "true,true");
    peer.writeRaw({'h', 'e', 'y'});
    // The bytes take time to cross the terminal pair, so passes are repeated, 50 at most.
    for (int i = 0; i < 50 && eval("return received") != "hey|"; ++i) {
        peer.readRaw(10);
        runLoops();
    }
    EXPECT_EQ(eval("return received"), "hey|");
    EXPECT_EQ(eval("return owner"), "2");
    EXPECT_EQ(peer.readRaw(200), (PtyPeer::Bytes{'o', 'k'}));

    EXPECT_EQ(inApp("first", "return serial.deinit(1)"), "true,true");
    EXPECT_FALSE(UserSerialPort::instance().isOpened());
    EXPECT_EQ(lua_runtime::luaSerialOwner().appId, 0);
    // After the release the other application can open the port, here with the full "/dev/" name.
    EXPECT_EQ(inApp("second", initCall("/dev/" + pts)), "true,1");
}

TEST_F(LuaSerialLibraryTest, OnlyThePortAssignedToLuaOpens)
{
    const std::string pts = ptsName();
    EXPECT_EQ(inApp("first", initCall("pts/9999")), "true,false,Error opening: serial port");
    EXPECT_EQ(inApp("first", initCall("")), "true,false,Error opening: serial port");
    SerialParameters::storeLuaPortName(QString());
    EXPECT_EQ(inApp("first", initCall(pts)), "true,false,Error opening: serial port");
    SerialParameters::storeLuaPortName(QString::fromStdString(pts));
    // The bus setting now names the same device. Lua is refused although the port is still
    // assigned to it, and the "/dev/" in front must not hide the match.
    storeSetting(BusPortKey, "/dev/" + pts);
    EXPECT_EQ(inApp("first", initCall(pts)), "true,false,Error opening: serial port");
    storeSetting(BusPortKey, "");
    EXPECT_FALSE(UserSerialPort::instance().isOpened());
    // The refused openings made no owner, so even the application that tried them is locked out.
    EXPECT_EQ(inApp("first", "return serial.write(1, 65)"), "true,false,Locked");
    EXPECT_EQ(inApp("first", initCall(pts)), "true,1");
}

TEST_F(LuaSerialLibraryTest, CallsNeedARunningAppButGetPorts)
{
    EXPECT_EQ(eval("return type(serial.getPorts())"), "table");
    // These calls come from the test itself, outside any application. Each text is a function and
    // its arguments, so the first becomes pcall(serial.init, 'x', 1), and select(2, ...) keeps the
    // message.
    for (const char* call : {"serial.init, 'x', 1", "serial.deinit, 1", "serial.onRead, 1",
                             "serial.write, 1, 65", "serial.setBaudrate, 1, 9600"})
        EXPECT_EQ(eval(std::string("return select(2, pcall(") + call + "))"), "App not running!")
            << call;
}

TEST_F(LuaSerialLibraryTest, DeviceAnswersReachTheCallbackOnce)
{
    const int32_t appId = appIdOfName("first.lua");
    ASSERT_EQ(run("function onAnswer(bytes) answers = (answers or '') .. "
                  "(bytes and #bytes .. bytes:sub(2) or 'none') .. '|' end"),
              "");
    // luaL_ref pops the function and returns a new number each time, so both requests get their
    // own reference to the same function.
    const auto takeReference = [this] {
        lua_getglobal(L(), "onAnswer");
        return luaL_ref(L(), LUA_REGISTRYINDEX);
    };
    const int answered = takeReference();
    const int failed = takeReference();
    DeviceRegistry& registry = deviceRegistry();
    // The upper 32 bits carry the application and the lower 32 the callback reference: application
    // 3 with reference 7 gives 0x300000007.
    const uint64_t owner = static_cast<uint64_t>(appId) << 32;
    ASSERT_TRUE(registry.queueRequest('X', nullptr, 0, 0, 15, owner | answered));
    uint8_t length = 0;
    const uint8_t* sent = registry.nextPacket(&length);
    ASSERT_NE(sent, nullptr);
    // Two data bytes, then bytes beyond the answer's own count.
    const uint8_t answer[] = {sent[0], 'X', 2, 'o', 'k', 'z', 'z'};
    registry.handleAnswer(answer, sizeof answer);
    ASSERT_TRUE(registry.queueRequest('Y', nullptr, 0, 77, 1, owner | failed));
    // Nothing answers the second request. The first call sends it, and after the next one it
    // counts as failed, so its callback gets nil and adds "none".
    registry.nextPacket(&length);
    registry.nextPacket(&length);

    runLoops();
    // The callback sees five bytes: three in front and the two counted data bytes, without the
    // trailing "zz". Its sub(2) drops the first byte from the text.
    const std::string delivered = "5X\x02ok|none|";
    EXPECT_EQ(eval("return answers"), delivered);
    runLoops();
    EXPECT_EQ(eval("return answers"), delivered);
    for (const int reference : {answered, failed}) {
        // A delivered answer must release its reference, on failure too. A released slot may hold
        // nil or a number of the free list, so the check is just that the function is gone.
        EXPECT_NE(lua_rawgeti(L(), LUA_REGISTRYINDEX, reference), LUA_TFUNCTION);
        lua_pop(L(), 1);
    }
}

} // namespace
