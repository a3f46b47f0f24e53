/*
 * Runs small Lua chunks against the file, directory, checksum and pin functions and compares each
 * result, written out as text, with an exact string. The fixture first defines the Lua helper
 * show, which joins its arguments with commas, and then writes three known files into the working
 * folder. Tables of chunks run top to bottom in that one folder, so a row may rely on files that
 * earlier rows created, changed or moved. Errors are caught inside Lua with pcall, which turns the
 * message into an ordinary result to compare.
 */
#include "LuaShow.h"
#include "LuaTestHost.h"

// The io library, dir, system.crc and gpio.
namespace {

// Holds 14 bytes: lines start at offsets 0, 5 and 10, and the last has no line end. Offsets and
// lengths expected in the tests are counted from this text.
constexpr char Lines[] = "one\r\ntwo\r\nlast";

// The base SetUp has to run first, because the helper function and the files go into the Lua state
// and folder it prepares.
class LuaIoLibraryTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        // Stops the setup if the helper does not load, since most rows below format their results
        // with it.
        ASSERT_EQ(run(LuaShowFunction), "");
        writeFile("data.txt", Lines);
        writeFile("empty.txt", "");
        // The content is 8 bytes long, which is the size the dir test expects for this file.
        writeFile("Apps/app.lua", "return 1");
    }
};

// Row order matters here: appending '!' makes data.txt 15 bytes long, which the later seek to
// 'end' reports, and the rename near the end moves the file into the Logs folder made two rows
// before. Inserting or moving rows changes what the following ones see.
TEST_F(LuaIoLibraryTest, OpenReadWriteAndSeek)
{
    // readline drops the \n but keeps the \r, and gives no value at the end of the file, whereas
    // read gives an empty string there. Fractional counts and offsets are cut: 2.5 reads two bytes
    // and 11 / 2 seeks to 5. A seek whose first argument is a number returns 0, while the forms
    // with a name return the new position. In select('#', a(), b()) Lua pads a() to one value, so
    // a count of 1 shows that b() returned nothing.
    expectResults({
        {"local f = io.open('data.txt') return show(io.readline(f), io.readline(f), "
         "io.readline(f), io.readline(f))",
         "one\r,two\r,last"},
        {"local f = io.open('./data.txt', 'r') return show(io.read(f, 'x'), io.read(f, 2.5), "
         "io.read(f, 4), io.read(f, 100), io.read(f, 1))",
         ",on,e\r\nt,wo\r\nlast,"},
        {"local f = io.open('data.txt', 'r+') io.seek(f, 'end') io.write(f, '!') io.close(f) "
         "return io.readall('data.txt')",
         "one\r\ntwo\r\nlast!"},
        {"local f = io.open('out.bin', 'wb') local same = io.write(f, 1, 2.5, 'x') == f "
         "local nothing = io.write(f) == f io.close(f) "
         "return show(same, nothing, io.readall('out.bin'))",
         "true,true,12.5x"},
        {"local f = io.open('out.bin', 'a') io.write(f, 'y') io.close(f) "
         "return io.readall('out.bin')",
         "12.5xy"},
        {"local f = io.open('data.txt') return show(io.seek(f, 0), io.seek(f, 'end'), "
         "io.seek(f, 'set', 5), io.read(f, 3), io.seek(f), io.seek(f, 'cur', -2))",
         "0,15,5,two,8,6"},
        {"local f = io.open('data.txt') return show(io.seek(f, 11 / 2), io.read(f, 3), "
         "io.seek(f, 'set', 13 / 2), io.read(f, 5 / 2))",
         "0,two,6,wo"},
        {"return show(io.open('missing.txt'))", "nil,missing.txt: No such file or directory,2"},
        {"return select('#', io.readall('empty.txt'), io.readall('missing.txt'))", "1"},
        {"return select('#', io.readall('empty.txt'))", "0"},
        {"return select('#', io.readline(io.open('empty.txt')))", "0"},
        {"do local f = io.open('gc.txt', 'w') io.write(f, 'abc') end collectgarbage() "
         "return io.readall('gc.txt')",
         "abc"},
        {"return show(io.mkdir('Logs'), io.mkdir('Logs'))", "true,nil,File exists,17"},
        {"return show(io.mkdir('a/b'))", "nil,No such file or directory,2"},
        {"return show(io.rename('data.txt', 'Logs/d.txt'), io.readall('Logs/d.txt'))",
         "true,one\r\ntwo\r\nlast!"},
        {"return show(io.remove('Logs/d.txt'), io.readall('Logs/d.txt'))", "true"},
        {"return show(io.remove('nope.txt'))", "nil,nope.txt: No such file or directory,2"},
        {"return show(io.rename('nope.txt', 'x.txt'))", "nil,No such file or directory,2"},
    });
}

// A malformed mode, a closed handle or an argument of the wrong type raises an error, unlike a
// missing file, which io.open reports by returning nil, a message and a number.
TEST_F(LuaIoLibraryTest, ModesHandlesAndArgumentErrors)
{
    // A mode is r, w or a, then an optional +, then at most one b, so 'r+bb' and 'rb+' both fail.
    // The handle counts as argument 1, which is why a bad value to write is reported as #2.
    // Numbers may be written, as the previous test shows, but a boolean may not.
    expectResults({
        {"return show(pcall(io.open, 'data.txt', 'rb+'))",
         "false,bad argument #2 to 'io.open' (invalid mode)"},
        {"return show(pcall(io.open, 'data.txt', 'rw'))",
         "false,bad argument #2 to 'io.open' (invalid mode)"},
        {"return show(pcall(io.open, 'data.txt', 'r+bb'))",
         "false,bad argument #2 to 'io.open' (invalid mode)"},
        {"return show(pcall(io.open, 'data.txt', ''))",
         "false,bad argument #2 to 'io.open' (invalid mode)"},
        {"return type(io.open('new.bin', 'wb'))", "userdata"},
        {"return type(io.open('new.bin', 'a+'))", "userdata"},
        {"local f = io.open('data.txt') return show(io.close(f), pcall(io.close, f))",
         "true,false,attempt to use a closed file"},
        {"local f = io.open('data.txt') io.close(f) return show(pcall(io.read, f, 1))",
         "false,attempt to use a closed file"},
        {"local f = io.open('data.txt') io.close(f) return show(pcall(io.seek, f, 0))",
         "false,attempt to use a closed file"},
        {"return show(pcall(io.close))",
         "false,bad argument #1 to 'io.close' (FILE* expected, got no value)"},
        {"return show(pcall(io.read, {}, 1))",
         "false,bad argument #1 to 'io.read' (FILE* expected, got table)"},
        {"return show(pcall(io.write, io.open('w.txt', 'w'), true))",
         "false,bad argument #2 to 'io.write' (string expected, got boolean)"},
        {"return show(pcall(io.seek, io.open('data.txt'), 'middle'))",
         "false,bad argument #2 to 'io.seek' (invalid option 'middle')"},
        {"return show(pcall(io.readall))",
         "false,bad argument #1 to 'io.readall' (string expected, got no value)"},
    });
}

// Leaving the folder is an error raised to the script, not a nil result. 'Apps/../../outside.txt'
// begins inside: the first '..' returns to the working folder and the second steps out of it.
TEST_F(LuaIoLibraryTest, PathsStayInsideTheWorkingFolder)
{
    // For rename both the source and the target are checked, so each side gets its own row. Paths
    // starting with a slash or a drive letter are refused as well.
    for (const char* chunk : {
             "return select(2, pcall(io.open, '../outside.txt', 'w'))",
             "return select(2, pcall(io.open, '/tmp/outside.txt', 'w'))",
             "return select(2, pcall(io.readall, '/etc/passwd'))",
             "return select(2, pcall(io.remove, 'Apps/../../outside.txt'))",
             "return select(2, pcall(io.rename, 'data.txt', '../outside.txt'))",
             "return select(2, pcall(io.rename, '../outside.txt', 'data.txt'))",
             "return select(2, pcall(io.mkdir, '/tmp/outside'))",
             "return select(2, pcall(io.open, 'C:/outside.txt'))",
         }) {
        // Searches for the phrase instead of comparing the whole text, so whatever surrounds it in
        // the message does not matter.
        EXPECT_NE(eval(chunk).find("path outside the working folder"), std::string::npos) << chunk;
    }
    // The refused renames must neither move data.txt away nor overwrite it.
    EXPECT_EQ(readFile("data.txt"), Lines);
}

// dir returns an iterator that yields a name, a kind and a size per entry. An empty path lists the
// working folder itself, and an unknown folder gives no iterator at all.
TEST_F(LuaIoLibraryTest, DirListsAFolderOfTheWorkingFolder)
{
    // The names are sorted before joining, so the expected text does not depend on the order of
    // the listing; '..=' comes before '.=' because '.' sorts below '='. Breaking out of the loop
    // leaves an unfinished iterator to the collector, and calling a finished one again still gives
    // no value.
    expectResults({
        {"local t = {} for name, kind, size in dir('Apps') do "
         "t[#t + 1] = name .. '=' .. kind .. (kind == 'file' and size or '') end "
         "table.sort(t) return table.concat(t, ' ')",
         "..=folder .=folder app.lua=file8"},
        {"local n = 0 for name, kind in dir('') do if name == 'Apps' then n = n + 1 end end "
         "return n",
         "1"},
        {"return select('#', dir('nowhere'))", "0"},
        {"for name in dir('Apps') do break end collectgarbage() return 'left'", "left"},
        {"local next = dir('Apps') while next() do end return select('#', next())", "0"},
        {"return select(2, pcall(dir))", "Arguments do not match"},
        {"return select(2, pcall(dir, 'Apps', 'x'))", "Arguments do not match"},
    });
}

// The second argument of crc is the starting value, 0 by default, and comes back unchanged for
// empty input: 0x1234 is 4660.
TEST_F(LuaIoLibraryTest, CrcAndGpio)
{
    // Feeding the checksum of '1234' in as the start for '56789' gives the same 8585 as the whole
    // string, so data can be summed in pieces. An unknown algorithm name yields no value instead
    // of an error, while missing arguments do raise one.
    expectResults({
        {"return system.crc('')", "0"},
        {"return system.crc('', 0x1234)", "4660"},
        {"return system.crc('123456789')", "8585"},
        {"return system.crc('123456789', 0xFFFF)", "28561"},
        {"return system.crc('56789', system.crc('1234'))", "8585"},
        {"return system.crc('123456789', 0, 'crc16')", "8585"},
        {"return select('#', system.crc('abc', 0, 'crc32'))", "0"},
        {"return show(pcall(system.crc))",
         "false,bad argument #1 to 'system.crc' (string expected, got no value)"},
        {"return show(gpio.read(7), select('#', gpio.mode(1, 'out', 'up')), "
         "select('#', gpio.write(1, 1)))",
         "0,0,0"},
        {"return show(pcall(gpio.write, 1))",
         "false,bad argument #2 to 'gpio.write' (number expected, got no value)"},
        {"return show(pcall(gpio.mode, 1))",
         "false,bad argument #2 to 'gpio.mode' (string expected, got no value)"},
    });
}

} // namespace
