/*
 * Runs Lua applications whose time goes into C functions and checks two things: one that takes too
 * long is stopped within its bound, and ones with ordinary work run on. Most tests run a source
 * beside the victim with runApps and hand the log to expectStoppedWithinTheBound; others call
 * lua_runtime directly to draw a window or sample log variables. The runs share
 * appConfig().cpuLimit: 0 switches the instruction count off and leaves the time bound, 1 is the
 * setting the tests start from.
 */
#include "LuaHostileAppFixture.h"

#include "graphics/Canvas.h"
#include "lua/LuaLogVariables.h"
#include "lua/LuaTelemetryWindows.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Calls whose work runs in C (string, table and utf8 functions, text
// drawing, files, collections) check the time bound of their call as they
// go: a hostile application is stopped within the bound, and the
// application beside it runs on. The instruction count is the transmitter's:
// Lua instructions only, so applications that fit it run, alone and
// together.
namespace {

using namespace hostile_apps;

// Data of the rows: long texts, a long array and a huge length.
const std::string Subject = "subject = string.rep('a', 1000000) ";
// Texts short enough that a loop of copies runs out of time, not of memory.
const std::string Medium = "subject = string.rep('a', 100000) ";
const std::string Numbers = "numbers = {} for i = 1, 30000 do numbers[i] = -i end ";
// An empty table with this metatable claims maxinteger - 1 elements, so an insert or remove at
// position 1 would shift that many. One less than the largest integer leaves room for the new
// element's position without overflow.
const std::string Endless = "endless = {__len = function() return math.maxinteger - 1 end} ";

class LuaHostileCpuTest : public LuaHostileAppFixture
{
protected:
    // Expects the hostile application killed and the victim still going, by log and by status.
    // passesKeptWithin is given no log, just the bound, so call this right after the run it is to
    // judge. An init is held to StartTimeLimit, which its caller passes as bound.
    void expectStoppedWithinTheBound(const std::string& what, const std::string& log,
                                     std::chrono::nanoseconds bound = TickTimeLimit)
    {
        EXPECT_NE(log.find("Error in hostile: Script killed"), std::string::npos) << what << ":\n"
                                                                                  << log;
        EXPECT_EQ(status(Hostile), AppKilled) << what << ":\n" << log;
        EXPECT_TRUE(passesKeptWithin(bound)) << what;
        EXPECT_EQ(status(victim), AppRunning) << what << ":\n" << log;
        EXPECT_NE(log.find("victim 2"), std::string::npos) << what << ":\n" << log;
        EXPECT_NE(luaStatus, LuaStatusDisabled) << what;
    }
};

TEST_F(LuaHostileCpuTest, EveryLongCallInCIsStoppedWithinTheBound)
{
    // The subject holds a's alone, so the b at the end is never found: a plain find has 600000
    // places to start (1000000 - 400001 + 1) and may compare 400000 characters at each.
    const std::string longPattern = "pattern = string.rep('a', 400000) .. 'b' ";
    // No character of the subject is in this class, so each of the 1000000 characters is held
    // against all 400000 members.
    const std::string longClass = "class = '[' .. string.rep('b', 400000) .. ']' ";
    // With no closing bracket, %b() reads from each opening one to the end in vain, about 1000000
    // * 1000000 / 2 steps. For '%(+' the same text is one long match.
    const std::string opens = "opens = string.rep('(', 1000000) ";
    // Two kinds of row: calls that would take far too long by themselves, and calls of moderate
    // length repeated up to 1e9 times or without end, where the time has to add up over the calls.
    const struct
    {
        const char* what;
        std::string data;
        const char* loop;
    } cases[] = {
        {"rep of the empty text", "", "for i = 1, 10 do string.rep('', math.maxinteger) end"},
        {"move of a huge range", "", "table.move({}, 1, math.maxinteger - 1, 1)"},
        {"plain find of a long pattern", Subject + longPattern, "subject:find(pattern, 1, true)"},
        {"insert below a huge length", Endless, "table.insert(setmetatable({}, endless), 1, 'x')"},
        {"remove below a huge length", Endless, "table.remove(setmetatable({}, endless), 1)"},
        {"balance over unbalanced text", opens, "opens:find('%b()')"},
        {"a long class at every character", Subject + longClass, "subject:find(class)"},
        {"greedy scans again and again", Subject, "for i = 1, 1e9 do subject:match('a*') end"},
        {"gsub with a long replacement again and again", "subject = string.rep('a', 500000)",
         "for i = 1, 1e9 do subject:gsub('^', subject) end"},
        {"gmatch over a long text again and again", opens,
         "while true do for word in opens:gmatch('%(+') do end end"},
        {"format of a long text again and again", Medium,
         "for i = 1, 1e9 do string.format('%s', subject) end"},
        {"upper of a long text again and again", Medium, "for i = 1, 1e9 do subject:upper() end"},
        {"concat of a long text again and again", Medium,
         "local parts = {subject} for i = 1, 1e9 do table.concat(parts) end"},
        {"unpack of a long array again and again", Numbers,
         "for i = 1, 1e9 do table.unpack(numbers) end"},
        {"sort of a long array again and again", Numbers, "while true do table.sort(numbers) end"},
        {"utf8 length of a long text again and again", Subject,
         "for i = 1, 1e9 do utf8.len(subject) end"},
        {"concatenation of a long text again and again", Subject,
         "for i = 1, 1e9 do local joined = subject .. 'b' end"},
        {"load of a long source again and again", "source = string.rep('x = 1 ', 50000)",
         "for i = 1, 1e9 do load(source) end"},
        {"pack with a long format again and again", "format = string.rep('x', 500000) ",
         "for i = 1, 1e9 do string.pack(format) end"},
        {"unpack with a long format again and again",
         "format = string.rep('b', 50000) data = string.rep('a', 50000) ",
         "for i = 1, 1e9 do string.unpack(format, data) end"},
        {"dump of a long function again and again",
         "big = load('return function() ' .. string.rep('local x = 1 ', 150) .. "
         "string.rep('x = x + 1 ', 40000) .. ' end')() ",
         "for i = 1, 1e9 do string.dump(big) end"},
        {"comparison of long texts again and again",
         "subject = string.rep('a', 600000) copy = string.rep('a', 600000)",
         "for i = 1, 1e9 do local same = subject == copy and subject <= copy end"},
    };
    for (const auto& c : cases) {
        const std::string log = runApps(hostileSource(c.data, c.loop), VictimSource, 2);
        expectStoppedWithinTheBound(c.what, log);
    }
}

// The same without the instruction count (CpuLimit 0, as an application may
// set it): only the time bound stops these loops.
TEST_F(LuaHostileCpuTest, LoopsOfCCallsAreStoppedByTheTimeBoundWithoutTheCount)
{
    // A large folder: each lookup of a missing name there used to read it all.
    constexpr int FolderEntries = 20000;
    std::filesystem::create_directories("Big");
    // The temporary stream makes an empty file and closes it at the end of the statement, so 20000
    // files do not mean 20000 open handles.
    for (int i = 0; i < FolderEntries; ++i)
        std::ofstream("Big/entry" + std::to_string(i));
    const std::string spaces = "spaces = string.rep(' ', 280000) ";
    // A picture of a million pixels: each load decodes it.
    std::filesystem::create_directories("Apps");
    std::filesystem::copy_file(std::string(RCE_TEST_DATA) + "/images/flat1200x900.jpg",
                               "Apps/photo.jpg");
    const struct
    {
        const char* what;
        std::string data;
        const char* loop;
    } cases[] = {
        {"collections with many live tables", "live = {} for i = 1, 15000 do live[i] = {} end ",
         "while true do collectgarbage() end"},
        {"os.date of a long format", "format = string.rep('%%', 2048) ",
         "while true do os.date(format) end"},
        {"system.crc of a long text", "text = string.rep('c', 280000) ",
         "while true do system.crc(text) end"},
        {"tonumber of a long text of spaces", spaces, "while true do tonumber(spaces) end"},
        {"lookups of a missing name in a large folder", "",
         "while true do io.open('Big/Missing') end"},
        {"opens of a long path", "long = string.rep('x/', 2000) ",
         "while true do io.open(long) end"},
        {"writes of short texts", "out = io.open('Data/out.bin', 'w') ",
         "while true do io.write(out, 'x', 1, 2.5) end"},
        {"reads of a long file",
         spaces + "local f = io.open('Data/in.bin', 'w') io.write(f, spaces) io.close(f) ",
         "while true do io.readall('Data/in.bin') end"},
        {"a cheap C call", "", "while true do math.abs(1) end"},
        {"listings of the serial ports", "", "while true do serial.getPorts() end"},
        {"loads of a picture", "", "while true do lcd.loadImage('Apps/photo.jpg') end"},
    };
    for (const auto& c : cases) {
        const std::string log = runApps(
            hostileSource(c.data, std::string("system.setProperty('CpuLimit', 0) ") + c.loop),
            VictimSource, 2);
        expectStoppedWithinTheBound(c.what, log);
        // The script changed the setting in the shared configuration; back to 1 so that the next
        // row starts with the count on.
        appConfig().cpuLimit = 1;
    }
}

// One path is 300000 characters long in short parts, the other a single name of 300 characters,
// more than the 255 that common file systems allow. io.open raises an error here instead of
// returning nil; pcall turns it into false and the message, so the application stays AppRunning.
TEST_F(LuaHostileCpuTest, PathsBeyondTheSystemsLimitsAreRefusedAtOnce)
{
    for (const char* path : {"string.rep('x/', 150000)", "string.rep('n', 300)"}) {
        const std::string log = runBeside(std::string("print(pcall(io.open, ") + path + "))");
        EXPECT_NE(log.find("false\tpath outside the working folder"), std::string::npos)
            << path << ":\n"
            << log;
        EXPECT_EQ(status(Hostile), AppRunning) << path;
        EXPECT_EQ(status(victim), AppRunning) << path;
    }
}

TEST_F(LuaHostileCpuTest, AHugeTextDrawnInAPrintCallbackIsStoppedWithinTheBound)
{
    checkHeapReturned = false; // the fonts' glyphs live on the heap
    // The helper needs the log from the registration to the stop, which spans several calls, so
    // the log's length is noted first and the text cut from there.
    const size_t start = desktopLog().size();
    const std::string log =
        runApps(hostileSource("huge = string.rep('W', 100000)",
                              "system.registerTelemetry(1, 'Huge', 1, function() "
                              "while true do lcd.drawText(0, 0, huge) end end)"),
                VictimSource, 1);
    ASSERT_EQ(status(Hostile), AppRunning) << log;
    Canvas root;
    Canvas window(&root);
    constexpr int WindowWidth = 200, WindowHeight = 100;
    window.setRect(0, 0, WindowWidth, WindowHeight);
    // The callback is called directly and not by runApps, so the test times it itself with
    // timePass. The 1 is the window number given to registerTelemetry. The call returns 0 even
    // though the script is stopped in it.
    timePass([&window] {
        EXPECT_EQ(lua_runtime::callTelemetryWindow(appIdOfName(Hostile), 1, window), 0);
    });
    // runApps made one pass; this second one gives the victim the chance to write the 'victim 2'
    // that the helper looks for.
    lua_runtime::callApps(LuaAppLoop, 0);
    expectStoppedWithinTheBound("lcd.drawText in a print callback", desktopLog().substr(start));
}

} // namespace

namespace {

// A model file of about 40 KB as published applications read it.
std::string modelJson()
{
    // An entry takes a little over 200 characters, so 200 of them give about 41000: more than the
    // 40000 asserted below and less than the 65536 that publishedApp reads in one go. A text
    // beyond that would be cut off and no longer decode.
    constexpr int Servos = 200;
    std::string json = "{\"Name\": \"Trainer\", \"Type\": 1, \"Servos\": [";
    for (int i = 0; i < Servos; ++i) {
        const std::string n = std::to_string(i);
        json += (i ? ", " : "") + std::string("{\"Name\": \"Servo ") + n + "\", \"Center\": " + n +
                ", \"Min\": -100, \"Max\": 100, \"Reverse\": false, " +
                "\"Curve\": [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100], \"Note\": \"" +
                std::string(60, 'n') + "\"}";
    }
    return json + "]}";
}

// A published application's init reads a model file and decodes it
// (`rounds` times), builds its names, then runs `tail`.
std::string publishedApp(int rounds = 1, const std::string& tail = "")
{
    // rounds becomes the limit of the decode loop and tail the last statement of init, after the
    // names are built and the log variable is registered. An endless tail therefore comes on top
    // of the full work of the start.
    return R"(
    local names, lines = {}, nil
    return {
      init = function()
        local model
        for round = 1, )" +
           std::to_string(rounds) + R"( do
          local f = io.open('Apps/model.json')
          local text = io.read(f, 65536)
          io.close(f)
          model = json.decode(text)
        end
        for i, servo in ipairs(model.Servos) do
          names[i] = servo.Name .. ' at ' .. servo.Center
        end
        title = string.format('%s (%d servos)', model.Name, #model.Servos)
        system.registerLogVariable('Servos', '', function() return #names end)
        )" +
           tail +
           R"(
      end,
      loop = function()
        local shown = {}
        for i = 1, 20 do shown[#shown + 1] = string.format('%s %d', names[i], i) end
        lines = table.concat(shown, '\n'):upper()
        passes = (passes or 0) + 1
      end})";
}

TEST_F(LuaHostileCpuTest, PublishedApplicationsThatShareAModelRunTogether)
{
    constexpr int Applications = 6;
    constexpr int Passes = 50;
    const std::string json = modelJson();
    ASSERT_GT(json.size(), 40000u);
    writeFile("card/Apps/model.json", json);
    forgetProps();
    std::vector<std::string> names;
    for (int i = 1; i <= Applications; ++i) {
        names.push_back("published" + std::to_string(i) + ".lua");
        writeFile("card/Apps/" + names.back(), publishedApp());
        listApp(names.back());
    }
    // With the count off the test would pass without showing that these applications fit it.
    ASSERT_EQ(appConfig().cpuLimit, 1);
    const size_t start = desktopLog().size();
    scanModelApps(appConfig().model, false);
    lua_runtime::callApps(LuaAppInit, 1);
    for (int pass = 0; pass < Passes; ++pass) {
        lua_runtime::callApps(LuaAppLoop, 0);
        LogVariableSample samples[MaxLogVariables];
        lua_runtime::sampleLogVariables(samples);
    }
    const std::string log = desktopLog().substr(start);
    for (const std::string& name : names)
        EXPECT_EQ(status(name), AppRunning) << name << ":\n" << log;
    EXPECT_EQ(log.find("Error in"), std::string::npos) << log;
    // The word is part of the line written for a call past half its bound, so its absence shows
    // that no call came that far.
    EXPECT_EQ(log.find(" used "), std::string::npos) << log;
}

// An init with three times the work of the heaviest published one (150
// decodes of the model file: 110 to 180 ms of CPU in a release build here)
// runs within the bound of a start; with an endless loop at its end it is
// stopped within it.
TEST_F(LuaHostileCpuTest, AStartWithThreeTimesThePublishedWorkRuns)
{
    constexpr int Rounds = 150;
    writeFile("card/Apps/model.json", modelJson());
    std::string log = runApps(publishedApp(Rounds), VictimSource, 1);
    EXPECT_EQ(status(Hostile), AppRunning) << log;
    EXPECT_EQ(log.find("Error in"), std::string::npos) << log;
    // With the count on, the endless loop could be stopped by it first; off, the time bound has to
    // do it.
    appConfig().cpuLimit = 0;
    log = runApps(publishedApp(Rounds, "while true do end"), VictimSource, 2);
    expectStoppedWithinTheBound("an endless init", log, StartTimeLimit);
}

// A call that uses more than half of its bound says so, so that its author
// sees the margin; a short one says nothing.
TEST_F(LuaHostileCpuTest, ACallPastHalfItsBoundLogsItsMargin)
{
    const auto boundSeconds = std::chrono::duration<double>(TickTimeLimit).count();
    // 0.7 of the bound lies between the half, where the line is logged, and the whole, where the
    // script would be stopped: of a bound of 100 ms it would take 70.
    const std::string busy = "local start = os.clock() while os.clock() - start < " +
                             std::to_string(boundSeconds * 0.7) + " do end";
    appConfig().cpuLimit = 0;
    // busy is a global that outlives the pass, so a single tick is long and the line ends in '1
    // tick over half'.
    const std::string log = runBeside("if not busy then busy = true " + busy + " end");
    const std::string line = "hostile: loop used ";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    const int usedMs = std::atoi(log.c_str() + at + line.size());
    const auto boundMs = std::chrono::duration_cast<std::chrono::milliseconds>(TickTimeLimit);
    EXPECT_GE(usedMs, boundMs.count() / 2) << log;
    EXPECT_NE(
        log.find(" ms of its " + std::to_string(boundMs.count()) + " ms; 1 tick over half\n", at),
        std::string::npos)
        << log;
    // The victim's name up to its first dot, with a colon, would open a line about its own calls;
    // its short loops must cause none.
    EXPECT_EQ(log.find(victim.substr(0, victim.find('.')) + ": "), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppRunning) << log;
}

} // namespace
