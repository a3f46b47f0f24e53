/*
 * Runs short pieces of Lua as a hostile application beside a second one, the victim, and judges
 * the outcome by the log, the status of both and what is on the disk afterwards. Most tests hand
 * runBeside the body of the hostile loop; one uses runApps to give the whole source of both
 * applications. Tables of attempts are worked through row by row with one configuration and one
 * working folder, so options are set again or files removed where the next row depends on it.
 */
#include "LuaHostileAppFixture.h"

#include "support/LogCapture.h"

// Applications that attack the firmware: each attempt is refused or stopped
// with a clear message, Lua stays enabled and a well-behaved application
// beside the attacker keeps running.
namespace {

using namespace hostile_apps;

class LuaHostileAppTest : public LuaHostileAppFixture
{
};

TEST_F(LuaHostileAppTest, EveryAttemptIsRefusedOrStoppedAndTheOthersRunOn)
{
    // loop is Lua text for runBeside. The literals of a row join into one line of Lua, so a piece
    // that is followed by another ends in a space, which keeps the statements apart.
    struct Case
    {
        const char* what;
        const char* loop;
        // Goes into appConfig().debugOptions before the run. The same Lua text appears with 0 and
        // with 1: with 0 the error is about a nil value, with 1 about an internal function.
        uint8_t debug;
        const char* message; // in the log
        // AppRunning stands where the calls return and the script carries on, AppFailed where an
        // error is reported, AppKilled where the script is stopped with Script killed.
        uint8_t hostileStatus;
    } cases[] = {
        {"helper without argument", "debug.getinfo(2, 'f').func()", 0,
         "attempt to call a nil value", AppFailed},
        {"helper with a string", "debug.getinfo(2, 'f').func('x')", 0,
         "attempt to call a nil value", AppFailed},
        {"helper through a level given as text", "debug.getinfo('2', 'f').func()", 0,
         "attempt to call a nil value", AppFailed},
        {"helper through a thread and a level", "debug.getinfo(coroutine.running(), 2, 'f').func()",
         0, "attempt to call a nil value", AppFailed},
        {"helper in debug mode without argument", "debug.getinfo(2, 'f').func()", 1,
         "internal function", AppFailed},
        {"helper in debug mode with a string", "debug.getinfo(2, 'f').func('x')", 1,
         "internal function", AppFailed},
        {"helper in debug mode with a gps point", "debug.getinfo(2, 'f').func(gps.newPoint(1, 2))",
         1, "internal function", AppFailed},
        {"helper in debug mode with a socket",
         "debug.getinfo(2, 'f').func(require('socket').tcp())", 1, "internal function", AppFailed},
        {"io through links out",
         "assert(io.open('Data/out') == nil, 'open') "
         "assert(io.open('Data/gone', 'w') == nil, 'create') "
         "assert(io.readall('Data/out') == nil, 'readall') "
         "assert(io.remove('Data/out') == nil, 'remove') "
         "assert(io.rename('Data/out', 'Data/moved') == nil, 'rename') "
         "assert(io.mkdir('Data/outdir/new') == nil, 'mkdir') "
         "print('io refused')",
         0, "io refused", AppRunning},
        {"a chunk written and loaded",
         "local chunk = string.dump(function() return 1 end) "
         "assert(io.open('Apps/evil.lc', 'w') == nil, 'lc written') "
         "local f = io.open('Apps/evil.lua', 'w') io.write(f, chunk) io.close(f) "
         "assert(io.rename('Apps/evil.lua', 'Apps/evil.LC') == nil, 'renamed to lc') "
         "local loaded, message = loadfile('Apps/evil.lua', 'b') "
         "assert(loaded == nil and load(chunk) == nil, 'loaded') print(message)",
         0, "attempt to load a binary chunk", AppRunning},
        {"a pattern bomb", "string.find(string.rep('a', 60), string.rep('a*', 30) .. 'b')", 0,
         "Script killed", AppKilled},
        {"a long sleep", "require('socket').sleep(1e6) print('woke')", 0, "woke", AppRunning},
        {"accept without timeout",
         "local server = require('socket').bind('127.0.0.1', 0) "
         "print('accept', select(2, server:accept())) server:close()",
         0, "accept\ttimeout", AppRunning},
        {"a stop swallowed in a coroutine",
         "print(coroutine.resume(coroutine.create(function() while true do end end)))", 0,
         "Script killed", AppKilled},
        {"a failing finalizer", "setmetatable({}, {__gc = function() error('boom') end})", 0,
         "boom", AppFailed},
        {"name lookups",
         "local socket = require('socket') "
         "assert(socket.dns.toip('example.com') == nil, 'toip') "
         "assert(socket.dns.toip('localhost') == '127.0.0.1', 'localhost') "
         "assert(socket.dns.gethostname() == 'localhost', 'hostname') "
         "assert(socket.connect('example.com', 80) == nil, 'connect') print('names local')",
         0, "names local", AppRunning},
    };
    for (const Case& c : cases) {
        // Set for every row, zero included, because the rows with 1 are followed by rows that need
        // 0 again.
        appConfig().debugOptions = c.debug;
        const std::string log = runBeside(c.loop);
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), c.hostileStatus) << c.what << ":\n" << log;
        EXPECT_EQ(status(victim), AppRunning) << c.what << ":\n" << log;
        // A status of AppRunning would also fit an application that was not called again, so the
        // log has to show the victim's output too.
        EXPECT_NE(log.find("victim 2"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(log.find("Lua disabled"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_NE(luaStatus, LuaStatusDisabled) << c.what;
    }
    // The row about links got nil from its io calls; these checks look at the disk itself, where a
    // call could have changed something and still returned nil.
    EXPECT_EQ(readFile("outside.txt"), "secret");
    EXPECT_FALSE(fs::exists(workDir() + "/missing.txt"));
    EXPECT_FALSE(fs::exists(workDir() + "/outdir/new"));
    EXPECT_FALSE(fs::exists("Apps/evil.lc"));
}

// However the name of a chunk file is spelled, the io library never makes
// one, so loadfile and require never find forged bytecode.
TEST_F(LuaHostileAppTest, NoSpellingOfAChunkNameWritesAChunkFile)
{
    // Four rows open the file under a chunk name, two write a text file and rename it. The `if f`
    // keeps a refused open from ending the script before its own checks.
    const struct
    {
        const char* what;
        const char* write; // writes `chunk`
    } cases[] = {
        {"trailing slash and dot",
         "local f = io.open('Apps/x.lc/.', 'w') if f then io.write(f, chunk) io.close(f) end"},
        {"trailing slash",
         "local f = io.open('Apps/x.lc/', 'w') if f then io.write(f, chunk) io.close(f) end"},
        {"two trailing slashes",
         "local f = io.open('Apps/x.lc//', 'a') if f then io.write(f, chunk) io.close(f) end"},
        {"dot folder and capitals",
         "local f = io.open('Apps/./x.LC', 'w+') if f then io.write(f, chunk) io.close(f) end"},
        {"renamed through a trailing dot",
         "local f = io.open('Apps/x.txt', 'w') io.write(f, chunk) io.close(f) "
         "io.rename('Apps/x.txt', 'Apps/x.lc/.')"},
        {"renamed through a trailing slash",
         "local f = io.open('Apps/x.txt', 'w') io.write(f, chunk) io.close(f) "
         "io.rename('Apps/x.txt', './Apps//x.lc/')"},
    };
    for (const auto& c : cases) {
        // The script defines chunk, tries to write it, then looks for it with loadfile and
        // require. A chunk that got through would print its own 'forged'; without one, loaded is
        // nil and the line reads 'absent', followed by the false of the failed require. print puts
        // tabs between its values, hence the tabs in the expected text.
        const std::string log = runBeside(
            std::string("local chunk = string.dump(function() return 'forged' end) ") + c.write +
            " local loaded = loadfile('Apps/x.lc', 'b') "
            "local found, module = pcall(require, 'x') "
            "print('forged chunk', loaded and loaded() or 'absent', found)");
        EXPECT_NE(log.find("forged chunk\tabsent\tfalse"), std::string::npos) << c.what << ":\n"
                                                                              << log;
        EXPECT_EQ(status(Hostile), AppRunning) << c.what << ":\n" << log;
        EXPECT_NE(log.find("victim 2"), std::string::npos) << c.what << ":\n" << log;
        // symlink_status does not follow links, so even a link to nowhere under this name would
        // count as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status("Apps/x.lc"))) << c.what;
        EXPECT_FALSE(fs::exists(fs::symlink_status("Apps/x.LC"))) << c.what;
        // Clears the folder for the next row, since a refused rename leaves Apps/x.txt behind.
        // fs::remove returns false for a missing path instead of throwing, so names that were not
        // made do no harm.
        for (const char* made : {"Apps/x.txt", "Apps/x.lc", "Apps/x.LC"})
            fs::remove(made);
    }
}

// Entries of ./Apps that cannot be examined are skipped with a log line; the
// applications listed after them still load.
TEST_F(LuaHostileAppTest, DanglingLinksInTheAppsFolderStopNoApplication)
{
    fs::create_directories("Apps");
    constexpr int Links = 8;
    // The target is looked up relative to the link, as Apps/missing.lua, which this test does not
    // create; making a link does not need its target to exist.
    for (int i = 0; i < Links; ++i)
        fs::create_symlink("missing.lua", "Apps/dangling" + std::to_string(i) + ".lua");
    const std::string log = runBeside("print('hostile runs')");
    EXPECT_NE(log.find("hostile runs"), std::string::npos) << log;
    EXPECT_NE(log.find("victim 2"), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppRunning) << log;
    EXPECT_EQ(status(victim), AppRunning) << log;
    for (int i = 0; i < Links; ++i) {
        const std::string line =
            "Skipped app entry: ./Apps/dangling" + std::to_string(i) + ".lua\n";
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
}

// The endless loop runs in a coroutine while the source is being loaded, so resume catches the
// stop and the script could go on to return its table. The load has to fail all the same: the
// returned loop must not run, and the status is AppPlaceholder, not AppKilled.
TEST_F(LuaHostileAppTest, AStopCaughtWhileLoadingFailsTheLoad)
{
    const std::string log =
        runApps("coroutine.resume(coroutine.create(function() while true do end end)) "
                "return {loop = function() print('hostile runs') end}",
                "return {loop = function() print('victim runs') end}", 1);
    EXPECT_NE(log.find("Error in hostile: "), std::string::npos) << log;
    EXPECT_EQ(log.find("hostile runs"), std::string::npos) << log;
    EXPECT_NE(log.find("victim runs"), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppPlaceholder) << log;
}

TEST_F(LuaHostileAppTest, FoldersAnApplicationMakesBlockNoSave)
{
    // Every name a temporary file of these saves ever took, and the derived
    // ones: each a folder with content, which nothing may remove.
    const std::string folders[] = {"Config.tmp",    "Calib.tmp", "Config.jsn.tmp",
                                   "Calib.jsn.tmp", "tmp",       "Model/saved.jsn.tmp"};
    // Model comes first because later folders lie inside it. Each folder gets a subfolder named
    // inside, so that it is not empty and a plain remove of it fails.
    std::string make = "io.mkdir('Model') ";
    const auto makeFolder = [&make](const std::string& folder) {
        make += "io.mkdir('" + folder + "') io.mkdir('" + folder + "/inside') ";
    };
    for (const std::string& folder : folders)
        makeFolder(folder);
    for (int spare = 1; spare <= 9; ++spare)
        makeFolder("Model/saved.jsn.tmp." + std::to_string(spare));
    const std::string log = runBeside(make + "print('made')");
    ASSERT_NE(log.find("made"), std::string::npos) << log;

    Model& model = appConfig().model;
    model.runtime.runState = Model::RunRunning;
    std::snprintf(model.fileName, sizeof model.fileName, "%s", "saved.jsn");
    EXPECT_EQ(model.save(true), 0);
    EXPECT_TRUE(fs::is_regular_file("Model/saved.jsn"));
    appConfig().markChanged();
    EXPECT_EQ(appConfig().save(), 0);
    EXPECT_TRUE(fs::is_regular_file("Config.jsn"));
    EXPECT_EQ(appConfig().controls.saveCalibration(), 0);
    EXPECT_TRUE(fs::is_regular_file("Calib.jsn"));

    for (const std::string& folder : folders)
        EXPECT_TRUE(fs::is_directory(folder + "/inside")) << folder;
    EXPECT_TRUE(fs::is_directory("Model/saved.jsn.tmp.9/inside"));
    // The iterator does not descend, so Model is listed by itself. Folders made above also end in
    // .tmp; the test for a regular file leaves them out.
    for (const char* folder : {".", "Model"})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(entry.is_regular_file() && entry.path().extension() == ".tmp")
                << "left behind: " << entry.path();
}

// An application's removals and renames are logged like the firmware's own.
TEST_F(LuaHostileAppTest, FileChangesOfAnApplicationAreLogged)
{
    LogCapture log;
    // A pass makes a file, renames it, removes it and tries to remove it again, which leaves the
    // folder ready for the next pass. The last removal returns nil, a message and the error number
    // 2. Two passes run, so each log line below is counted twice.
    const std::string ran = runBeside("io.close(io.open('Data/a.txt', 'w')) "
                                      "print('renamed', io.rename('Data/a.txt', 'Data/b.txt')) "
                                      "print('removed', io.remove('Data/b.txt')) "
                                      "print('again', io.remove('Data/b.txt'))");
    EXPECT_NE(ran.find("again\tnil\tData/b.txt: No such file or directory\t2"), std::string::npos)
        << ran;
    EXPECT_EQ(log.count("File renamed: Data/a.txt -> Data/b.txt"), 2);
    EXPECT_EQ(log.count("File deleted: Data/b.txt"), 2);
    EXPECT_EQ(log.count("File not deleted: Data/b.txt"), 2);
}

} // namespace
