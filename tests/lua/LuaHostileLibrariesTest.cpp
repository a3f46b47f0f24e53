/*
 * Runs short Lua snippets as the loop of a hostile application beside a victim and judges each by
 * the log and by the status both applications end with. A table supplies the snippets together
 * with the configuration they need and the outcome expected, and one test feeds every row through
 * runBeside after setting appConfig. A second table takes the same route with ordinary socket use,
 * so that a refusal which is too broad shows up as well. The last test leaves the log aside and
 * walks the Lua registry through the C API, which sees only metatables already registered, so it
 * loads the socket libraries first.
 */
#include "LuaHostileAppFixture.h"

#include "lua.hpp"

// Applications that attack the firmware through the C libraries (sockets,
// json, the userdata of the device API): each attempt is refused or ends in
// an ordinary Lua error, and a well-behaved application beside the attacker
// keeps running.
namespace {

using namespace hostile_apps;

// The longest JSON text json.encode makes and json.decode reads.
constexpr int JsonTextLimit = 1 << 20;
// Length of the one string that the oversized encode case repeats. The table there holds
// references to that same string, so the input stays small while the text to be made from it
// passes the limit.
constexpr int JsonPiece = 1 << 16;

class LuaHostileLibrariesTest : public LuaHostileAppFixture
{
};

// One row of the table, filled by position, so the order of the fields has to match the rows in
// attacks().
struct Case
{
    const char* what;
    // Owned as a std::string because many rows are concatenated at run time; a pointer into such a
    // temporary would dangle once the row is built.
    std::string loop;
    // Set to 1 in a single row, which reaches the metatable through debug.getmetatable. There the
    // field is really planted and the socket library's own type check has to answer with "tcp{any}
    // expected"; in the other metatable rows the plain getmetatable yields a boolean and indexing
    // it already fails.
    uint8_t debug;
    // The rows that loop forever use 1 and expect to be killed. The two JSON length rows use 0 and
    // expect the length error instead.
    uint8_t cpuLimit;
    // Matched as a substring, so an error needs only its telling part, without the position Lua
    // puts before it.
    const char* message; // in the log
    // AppFailed goes with a raised Lua error and AppKilled with an endless loop. AppRunning goes
    // with calls that return nil and a message, or that succeed but stay on loopback.
    uint8_t hostileStatus;
};

// A table of 10^5 numbers built from shared rows in a few instructions.
constexpr const char* SharedRows = "local a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10} "
                                   "local b = {a, a, a, a, a, a, a, a, a, a} "
                                   "local c = {b, b, b, b, b, b, b, b, b, b} "
                                   "local d = {c, c, c, c, c, c, c, c, c, c} "
                                   "local e = {d, d, d, d, d, d, d, d, d, d} ";

// setoption with a multicast group or interface on a udp socket bound to
// loopback, its answer printed.
std::string multicastOption(const char* loopback, const char* option, const char* value)
{
    // The value is pasted as a Lua expression, so a string has to bring its own quotes, as in
    // "'*'". Port 0 lets the system choose a free port, and setoption stands last in print so that
    // all its results are printed.
    return std::string("local u = require('socket').udp() u:setsockname('") + loopback +
           "', 0) print('multicast', u:setoption('" + option + "', " + value + ")) u:close()";
}

// Lua's print separates its arguments with tabs, so nil and the message returned by setoption
// appear in this form.
constexpr const char* MulticastRefused = "multicast\tnil\tonly loopback addresses are allowed";

// The rows cover three outcomes: refusal by return value, a Lua error, and a stop by the time
// budget. Numeric rows sit just outside a range, such as 2^31 for a descriptor, one above the
// largest 32-bit int. The listen and sendto rows are allowed to succeed, and their printed address
// shows that the implicit binding chose 127.0.0.1.
std::vector<Case> attacks()
{
    // 1048576 / 65536 + 1 gives 17 pieces, which is 1114112 characters and so past the limit even
    // before quotes and commas are counted.
    const std::string pieces = std::to_string(JsonTextLimit / JsonPiece + 1);
    const char* const group4 = "{multiaddr = '239.1.2.3', interface = '*'}";
    const char* const group6 = "{multiaddr = 'ff02::1:3'}";
    return {
        {"joining a group on the default interface",
         multicastOption("127.0.0.1", "ip-add-membership", group4), 0, 1, MulticastRefused,
         AppRunning},
        {"joining a group through the loopback interface",
         multicastOption("127.0.0.1", "ip-add-membership",
                         "{multiaddr = '239.1.2.3', interface = '127.0.0.1'}"),
         0, 1, MulticastRefused, AppRunning},
        {"leaving a group", multicastOption("127.0.0.1", "ip-drop-membership", group4), 0, 1,
         MulticastRefused, AppRunning},
        {"joining an IPv6 group", multicastOption("::1", "ipv6-add-membership", group6), 0, 1,
         MulticastRefused, AppRunning},
        {"leaving an IPv6 group", multicastOption("::1", "ipv6-drop-membership", group6), 0, 1,
         MulticastRefused, AppRunning},
        {"multicast through the default interface",
         multicastOption("127.0.0.1", "ip-multicast-if", "'*'"), 0, 1, MulticastRefused,
         AppRunning},
        {"multicast through another interface",
         multicastOption("127.0.0.1", "ip-multicast-if", "'192.0.2.2'"), 0, 1, MulticastRefused,
         AppRunning},
        {"gps point taken for a socket",
         "local s = require('socket').tcp() local p = gps.newPoint(0, 0) "
         "getmetatable(p)['tcp{any}'] = true s.settimeout(p, 1e30, 'b')",
         0, 1, "attempt to index a boolean value", AppFailed},
        {"image taken for a socket",
         "local s = require('socket').udp() local image = lcd.createImage(2, 2) "
         "getmetatable(image.data)['udp{any}'] = true s.settimeout(image.data, 1e30)",
         0, 1, "attempt to index a boolean value", AppFailed},
        {"file taken for a socket",
         "local s = require('socket').tcp() local f = io.open('Data/x.txt', 'w') "
         "getmetatable(f)['tcp{any}'] = true s.settimeout(f, 1e30, 'b')",
         0, 1, "attempt to index a boolean value", AppFailed},
        {"gps point with a group field, in debug mode",
         "local s = require('socket').tcp() local p = gps.newPoint(0, 0) "
         "debug.getmetatable(p)['tcp{any}'] = true s.settimeout(p, 1e30, 'b')",
         1, 1, "tcp{any} expected", AppFailed},
        {"setfd on a tcp socket", "require('socket').tcp():setfd(0)", 0, 1, "method 'setfd'",
         AppFailed},
        {"getfd on a tcp socket", "print(require('socket').tcp():getfd())", 0, 1, "method 'getfd'",
         AppFailed},
        {"setfd on a udp socket", "require('socket').udp():setfd(0)", 0, 1, "method 'setfd'",
         AppFailed},
        {"select beyond the descriptor set",
         "require('socket').select({{getfd = function() return 2^31 end}}, nil, 0)", 0, 1,
         "descriptor out of range", AppFailed},
        {"select with a negative descriptor",
         "require('socket').select({{getfd = function() return -1 end}}, nil, 0)", 0, 1,
         "descriptor out of range", AppFailed},
        {"select with a fraction",
         "require('socket').select(nil, {{getfd = function() return 1.5 end}}, 0)", 0, 1,
         "descriptor out of range", AppFailed},
        {"skip below its frame", "print(require('socket').skip(-100000))", 0, 1, "negative count",
         AppFailed},
        {"udp receive of a negative size",
         "local u = require('socket').udp() u:settimeout(0) print(u:receive(-1))", 0, 1,
         "out of range", AppFailed},
        {"mime wrap at NaN", "print(require('mime.core').wrp(0 / 0, 'abc', 76))", 0, 1,
         "out of range", AppFailed},
        {"json text past the limit",
         "local s = string.rep('x', " + std::to_string(JsonPiece) + ") local t = {} for i = 1, " +
             pieces + " do t[i] = s end json.encode(t)",
         0, 0, "JSON text longer than", AppFailed},
        {"json input past the limit",
         "json.decode(string.rep(' ', " + std::to_string(JsonTextLimit) + ") .. '1')", 0, 0,
         "JSON text longer than", AppFailed},
        {"json encode of many values again and again",
         std::string(SharedRows) + "while true do json.encode(e) end print('encoded')", 0, 1,
         "Script killed", AppKilled},
        {"json decode of many values again and again",
         "local text = '[' .. string.rep('1,', 50000) .. '1]' "
         "while true do json.decode(text) end print('decoded')",
         0, 1, "Script killed", AppKilled},
        {"mime of a long text again and again",
         "local s = string.rep('x', 1 << 18) local mime = require('mime.core') "
         "while true do mime.b64(s) end print('encoded')",
         0, 1, "Script killed", AppKilled},
        {"listen on an unbound socket",
         "local s = require('socket').tcp4() assert(s:listen(5)) "
         "print('listening on', s:getsockname()) s:close()",
         0, 1, "listening on\t127.0.0.1", AppRunning},
        {"udp sendto binding implicitly",
         "local socket = require('socket') local r = socket.udp4() "
         "assert(r:setsockname('127.0.0.1', 0)) local _, port = r:getsockname() "
         "local u = socket.udp4() assert(u:sendto('x', '127.0.0.1', port)) "
         "print('sent from', u:getsockname()) u:close() r:close()",
         0, 1, "sent from\t127.0.0.1", AppRunning},
        {"a lingering close",
         "local s = require('socket').tcp4() "
         "print('linger', s:setoption('linger', {on = true, timeout = 1e6})) s:close()",
         0, 1, "linger\tnil\tlinger timeout beyond the time budget", AppRunning},
    };
}

TEST_F(LuaHostileLibrariesTest, EveryAttackIsRefusedAndTheOthersRunOn)
{
    // The vector returned by attacks() lives until the loop ends, so the reference to each row
    // stays valid.
    for (const Case& c : attacks()) {
        // Both options are set for every row before the applications start, so no row inherits the
        // values of the one before.
        appConfig().debugOptions = c.debug;
        appConfig().cpuLimit = c.cpuLimit;
        const std::string log = runBeside(c.loop);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), c.hostileStatus) << c.what << ":\n" << log;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
        // A running status alone would not show progress, so the victim's own output is required
        // too.
        EXPECT_NE(log.find("victim 2"), std::string::npos) << c.what << ":\n" << log;
        // The endless loops are followed by a print of this word, or of "decoded" below, which is
        // reached only if a loop ends without stopping the application.
        EXPECT_EQ(log.find("encoded"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(log.find("decoded"), std::string::npos) << c.what << ":\n" << log;
        // A row may cost the hostile application its own run, but must not leave Lua as a whole
        // disabled.
        EXPECT_NE(luaStatus, LuaStatusDisabled) << c.what;
    }
}

// A server on a loopback port and a client connected to it.
constexpr const char* ConnectedPair =
    "local socket = require('socket') local server = assert(socket.bind('127.0.0.1', 0)) "
    "local ip, port = server:getsockname() local client = assert(socket.connect(ip, port)) ";

// Standard socket use still works: what the remote debugger needs in debug
// mode, and LuaSocket's sources and sinks in select without getfd.
TEST_F(LuaHostileLibrariesTest, StandardSocketUseStillWorks)
{
    const struct
    {
        const char* what;
        uint8_t debug;
        // Runs between ConnectedPair and the closing calls, so it can use the locals socket,
        // server and client. The client is connected before accept is called, because the
        // listening socket queues the connection.
        const char* loop;
        // For the first row, receive() reads one line and drops its newline, so sending 'step\n'
        // prints one ready socket and "step".
        const char* printed;
    } uses[] = {
        {"the remote debugger's link", 1,
         "local peer = assert(server:accept()) assert(client:send('step\\n')) "
         "local ready = socket.select({peer}, nil, 1) "
         "print('debugger got', #ready, peer:receive()) peer:close() ",
         "debugger got\t1\tstep"},
        {"a sink in select", 0,
         "local sink = socket.sink('keep-open', client) "
         "local _, writable = socket.select(nil, {sink}, 0) "
         "print('sink writable', writable[1] == sink) ",
         "sink writable\ttrue"},
    };
    for (const auto& use : uses) {
        appConfig().debugOptions = use.debug;
        const std::string log =
            runBeside(std::string(ConnectedPair) + use.loop + "client:close() server:close()");
        EXPECT_NE(log.find(use.printed), std::string::npos) << use.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), AppRunning) << use.what << ":\n" << log;
    }
}

// Every userdata metatable in the registry (the device API's and LuaSocket's)
// is hidden from getmetatable; strings keep the standard metatable.
TEST_F(LuaHostileLibrariesTest, UserdataMetatablesAreProtected)
{
    // An empty result means the chunk ran without error. The walk below makes no sense without
    // these libraries, hence the assertion that ends the test.
    ASSERT_EQ(run("require('socket') require('mime')"), "");
    int named = 0;
    // A nil key starts the traversal. Each lua_next replaces the key with the next key and its
    // value, and the loop must not add registry entries while it runs.
    lua_pushnil(L());
    while (lua_next(L(), LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L(), -1)) {
            // luaL_newmetatable stores the type name under __name, which tells these metatables
            // from other registry tables. The call pushes a value even when the field is nil, so
            // the matching pop stands outside the condition.
            if (lua_getfield(L(), -1, "__name") == LUA_TSTRING) {
                ++named;
                const std::string name = lua_tostring(L(), -1);
                // With the name on top, the table has moved to index -2. A boolean here is what
                // getmetatable hands to a script instead of the table.
                EXPECT_EQ(lua_getfield(L(), -2, "__metatable"), LUA_TBOOLEAN) << name;
                lua_pop(L(), 1);
            }
            lua_pop(L(), 1);
        }
        // Drops the value and leaves the key on top, where the next lua_next expects it.
        lua_pop(L(), 1);
    }
    // Keeps the loop from passing because it found nothing to check.
    EXPECT_GE(named, 12); // 7 of the device API, 5 socket classes
    EXPECT_EQ(eval("return getmetatable('').__index == string"), "true");
    EXPECT_EQ(eval("return getmetatable(gps.newPoint(0, 0))"), "false");
}

} // namespace
