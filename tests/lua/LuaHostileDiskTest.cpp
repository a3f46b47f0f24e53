#include "LuaHostileAppFixture.h"

#include <cstdint>
#include <fstream>
#include <string>

// What an application puts on the disk in one run is bounded: the bytes it
// writes, with the gap a write past a file's end leaves, and the files and
// folders it makes, whatever the spelling of their names. A seek writes
// nothing, and making entries costs the same in a folder that holds many.
namespace {

using namespace hostile_apps;

constexpr int EntryLimit = 1000;
constexpr const char* EntryLimitReached =
    "entry limit reached (1000 files and folders per application and run)";

class LuaHostileDiskTest : public LuaHostileAppFixture
{
protected:
    static int entriesIn(const char* folder)
    {
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++entries;
        return entries;
    }
    uint64_t bytesCounted()
    {
        const LuaApp* app = findApp(appIdOfName(Hostile));
        return app ? app->disk.bytes : UINT64_MAX;
    }
};

TEST_F(LuaHostileDiskTest, WhatAnApplicationWritesIsBoundedPerRun)
{
    const std::string log = runApps(
        hostileSource("chunk = string.rep('w', 1 << 20) out = io.open('Data/big.bin', 'w') ",
                      "for i = 1, 8 do io.write(out, chunk) end"),
        VictimSource, 40);
    EXPECT_NE(log.find("write limit reached (256 MiB per application and run)"), std::string::npos)
        << log;
    EXPECT_EQ(status(Hostile), AppFailed);
    EXPECT_EQ(std::filesystem::file_size("Data/big.bin"), 256u << 20);
    EXPECT_EQ(status(victim), AppRunning);
}

TEST_F(LuaHostileDiskTest, WhatAnApplicationMakesOnTheDiskIsBoundedPerRun)
{
    const std::string log = runApps(
        hostileSource("made = 0 ", "for i = 1, 50 do made = made + 1 io.mkdir('Data/d' .. made) "
                                   "io.close(io.open('Data/f' .. made, 'w')) end"),
        VictimSource, 12);
    EXPECT_NE(log.find(EntryLimitReached), std::string::npos) << log;
    EXPECT_EQ(status(Hostile), AppFailed);
    // Data held three entries before: two links and a folder link.
    constexpr int Before = 3;
    EXPECT_EQ(entriesIn("Data"), EntryLimit + Before);
    EXPECT_EQ(status(victim), AppRunning);
}

TEST_F(LuaHostileDiskTest, NamesThatDifferOnlyInCaseCountAsTheEntriesTheyMake)
{
    // Data/abcdefghijkl, then names that differ from it only in case.
    const std::string variants =
        "local function variant(i) return (('abcdefghijkl'):gsub('()(%a)', function(at, c) "
        "if (i >> (at - 1)) & 1 == 1 then return c:upper() end end)) end ";
    for (const char* make : {"io.close(io.open(name, 'w'))", "io.mkdir(name)"}) {
        const int before = entriesIn("Data");
        const std::string log =
            runApps(variants +
                        "return {loop = function() system.setProperty('CpuLimit', 0) "
                        "for i = 0, 3000 do local name = 'Data/' .. variant(i) " +
                        make + " end end}",
                    VictimSource, 2);
        EXPECT_NE(log.find(EntryLimitReached), std::string::npos) << make << ":\n" << log;
        EXPECT_EQ(status(Hostile), AppFailed) << make;
        EXPECT_EQ(entriesIn("Data") - before, EntryLimit) << make;
        EXPECT_TRUE(passesKeptWithin(TickTimeLimit)) << make;
        EXPECT_EQ(status(victim), AppRunning) << make;
        appConfig().cpuLimit = 1;
    }
}

// Hundreds of entries made in one call, in a folder that holds thousands,
// cost a small part of the call's bound, call after call.
TEST_F(LuaHostileDiskTest, HundredsOfEntriesMadeInOneCallKeepWellWithinTheBound)
{
    constexpr int Held = 3000;
    fs::create_directories("Full");
    for (int i = 0; i < Held; ++i)
        std::ofstream("Full/held" + std::to_string(i));
    const struct
    {
        const char* what;
        const char* name;
        const char* make;
    } cases[] = {
        {"files", "f", "io.close(io.open(name, 'w'))"},
        {"files looked for first", "l", "io.close(io.open(name) or io.open(name, 'w'))"},
        {"folders", "d", "io.mkdir(name)"},
    };
    constexpr int Calls = 3;
    for (const auto& c : cases) {
        const std::string log = runApps(
            std::string("local made = 0 return {loop = function() "
                        "system.setProperty('CpuLimit', 0) for i = 1, 300 do made = made + 1 "
                        "local name = 'Full/") +
                c.name + "' .. made " + c.make + " end print('made ' .. made) end}",
            VictimSource, Calls);
        EXPECT_NE(log.find("made 900"), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(status(Hostile), AppRunning) << c.what;
        EXPECT_TRUE(passesKeptWithin(TickTimeLimit / 2)) << c.what;
        EXPECT_EQ(status(victim), AppRunning) << c.what;
        appConfig().cpuLimit = 1;
    }
}

// A seek answers as the C runtime's does and counts nothing; the first write
// after it counts the gap it leaves, on a handle that writes in place.
TEST_F(LuaHostileDiskTest, ASeekWritesNothingAndAGapCountsOnceWhenWrittenPast)
{
    constexpr const char* Held = "0123456789";
    const struct
    {
        const char* what;
        const char* mode;
        const char* body;
        const char* printed;
        uint64_t bytes;
        uintmax_t size;
    } cases[] = {
        {"seeks of a file opened for reading", "r",
         "local far = 100 << 20 print('seeks', io.seek(f, 'set', far), io.seek(f, 'set', far), "
         "io.seek(f, 'set', far), io.seek(f, far), 'write', io.write(f, 'x'))",
         "seeks\t104857600\t104857600\t104857600\t0\twrite\tnil", 0, 10},
        {"seeks past the end, nothing written", "w",
         "local far = 100 << 20 print('seeks', io.seek(f, 'set', far), io.seek(f, 'set', far), "
         "io.seek(f, 'cur', far))",
         "seeks\t104857600\t104857600\t209715200", 0, 0},
        {"writes after seeks past the end", "r+",
         "io.seek(f, 'set', 1000) io.seek(f, 'set', 2000) io.seek(f, 'set', 1000) "
         "print('wrote', io.write(f, 'x') == f, io.write(f, 'y') == f)",
         "wrote\ttrue\ttrue", 1000 - 10 + 2, 1002},
        {"a write past the limit", "w",
         "io.seek(f, 'set', 300 << 20) print(pcall(io.write, f, 'x'))",
         "false\twrite limit reached (256 MiB per application and run)", 0, 0},
        {"an appending write", "a", "io.seek(f, 'set', 1000) print('wrote', io.write(f, 'x') == f)",
         "wrote\ttrue", 1, 11},
        {"writes inside the file", "r+",
         "io.seek(f, 'set', 2) io.write(f, 'ab') io.seek(f, 'end') "
         "print('wrote', io.write(f, 'c') == f)",
         "wrote\ttrue", 3, 11},
    };
    for (const auto& c : cases) {
        writeFile("card/Data/seek.bin", Held);
        const std::string log = runBeside(std::string("if done then return end done = true "
                                                      "local f = io.open('Data/seek.bin', '") +
                                          c.mode + "') " + c.body + " io.close(f)");
        EXPECT_NE(log.find(c.printed), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(bytesCounted(), c.bytes) << c.what;
        EXPECT_EQ(fs::file_size("Data/seek.bin"), c.size) << c.what;
        EXPECT_EQ(status(victim), AppRunning) << c.what;
    }
}

} // namespace
