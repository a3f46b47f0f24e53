/*
 * Covers the everyday behaviour of the file layer: opening, reading, writing, listing, renaming,
 * deleting and making folders, and the helpers for names and packed dates. Each fixture test works
 * in a temporary folder, prepares files with the helpers or std::filesystem, calls the layer and
 * checks the outcome on disk without it. Handles are passed by address and are null when nothing
 * is open. Most calls answer with a result code, while fileStat answers 1 or 0. Lookups ignore
 * case, but new entries keep the name they were given.
 */
#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include "support/FileSizeLimit.h"
#include "support/TempWorkDir.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// Collects the debug lines written while it exists.
class DebugLog
{
public:
    // The lines are shared by all instances, so each new log starts by emptying them.
    DebugLog()
    {
        lines().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                lines().push_back(text.toStdString());
            });
    }
    ~DebugLog() { qInstallMessageHandler(previous_); }

    static std::vector<std::string>& lines()
    {
        // Static because the handler is a lambda without captures and can reach only data that
        // belongs to no instance.
        static std::vector<std::string> collected;
        return collected;
    }

private:
    QtMessageHandler previous_;
};

class FileLayerTest : public TempWorkDir
{
protected:
    std::vector<std::string> listNames(const char* folder)
    {
        std::vector<std::string> names;
        DirHandle listing = nullptr;
        EXPECT_EQ(dirOpen(folder, &listing), ResultOk);
        FileInfo info;
        // Any result other than ResultOk ends the list, be it the end of the folder or a failure.
        while (dirRead(folder, &listing, &info) == ResultOk)
            names.emplace_back(info.name.c_str());
        dirClose(&listing);
        return names;
    }
};

} // namespace

TEST_F(FileLayerTest, OpenReadLogsOnlyWhenTheFileOpens)
{
    writeFile("Config.jsn", "{}");
    DebugLog log;
    FileHandle file = nullptr;
    EXPECT_EQ(fileOpenRead("./missing.jsn", &file), ResultOpenFailed);
    EXPECT_EQ(file, nullptr);
    // A failed open must leave no line behind, or the exact comparison below would see it as well.
    EXPECT_TRUE(DebugLog::lines().empty());

    ASSERT_EQ(fileOpenRead("./Config.jsn", &file), ResultOk);
    EXPECT_EQ(fileClose(&file), ResultOk);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(DebugLog::lines(),
              (std::vector<std::string>{"Opened file (read): ./Config.jsn", "File closed"}));
}

TEST_F(FileLayerTest, WriteThenReadBack)
{
    DebugLog log;
    FileHandle file = nullptr;
    ASSERT_EQ(fileOpenWrite("./out.bin", &file), ResultOk);
    EXPECT_EQ(fileWrite("hello world", 11, &file), ResultOk);
    EXPECT_EQ(fileClose(&file), ResultOk);
    EXPECT_EQ(readFile("out.bin"), "hello world");
    EXPECT_EQ(DebugLog::lines(),
              (std::vector<std::string>{"Opened file (write): ./out.bin", "File closed"}));
}

TEST_F(FileLayerTest, ReadPastTheEndReturnsTheRestThenNothing)
{
    writeFile("data.bin", std::string(60, 'x'));
    FileHandle file = nullptr;
    ASSERT_EQ(fileOpenRead("./data.bin", &file), ResultOk);
    // 20 of the 60 bytes are skipped, so a request for 100 gets the remaining 40. The next read
    // gets 0 and still answers ResultOk: the count, not the result, tells that the end was
    // reached.
    ASSERT_EQ(fileSeek(20, &file), ResultOk);
    char buffer[100];
    uint32_t count = 99;
    EXPECT_EQ(fileRead(buffer, 100, &file, &count), ResultOk);
    EXPECT_EQ(count, 40u);
    EXPECT_EQ(fileRead(buffer, 100, &file, &count), ResultOk);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(fileEof(&file));
    fileClose(&file);
}

TEST_F(FileLayerTest, SizeKeepsThePositionAndTellReportsIt)
{
    writeFile("data.bin", std::string(1000, 'x'));
    FileHandle file = nullptr;
    ASSERT_EQ(fileOpenRead("./data.bin", &file), ResultOk);
    ASSERT_EQ(fileSeek(123, &file), ResultOk);
    // Asked from the middle of the file, because finding the size must not move the position: it
    // is still 123 afterwards.
    EXPECT_EQ(fileSize(&file), 1000u);
    EXPECT_EQ(fileTell(&file), 123u);
    fileClose(&file);
}

TEST_F(FileLayerTest, ClearedHandlesAreRefusedSafely)
{
    FileHandle file = nullptr;
    char buffer[4];
    uint32_t count = 7;
    // The count is set to 0 even when the read fails, so a caller that looks only at the count
    // sees no data.
    EXPECT_EQ(fileRead(buffer, 4, &file, &count), ResultFileCorrupted);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(fileWrite("x", 1, &file), ResultDeviceFailure);
    EXPECT_EQ(fileSeek(0, &file), ResultFileCorrupted);
    EXPECT_EQ(fileSize(&file), 0u);
    EXPECT_EQ(fileTell(&file), 0u);
    // A cleared handle counts as being at the end, so a loop that reads until the end stops.
    EXPECT_TRUE(fileEof(&file));
    EXPECT_EQ(fileClose(&file), ResultOk);
}

TEST_F(FileLayerTest, OpenForReadingIgnoresCase)
{
    writeFile("Voice/En/Msg.jsn", "abc");
    FileHandle file = nullptr;
    // Each part of the path differs in case from the disk, so the folders have to be matched as
    // well as the file name.
    ASSERT_EQ(fileOpenRead("./voice/EN/msg.JSN", &file), ResultOk);
    char buffer[8];
    uint32_t count = 0;
    fileRead(buffer, sizeof buffer, &file, &count);
    EXPECT_EQ(std::string(buffer, count), "abc");
    fileClose(&file);

    FileInfo info;
    EXPECT_EQ(fileStat("./VOICE/en/MSG.jsn", &info), 1);
    EXPECT_EQ(info.size, 3u);
    EXPECT_EQ(fileOpenRead("./voice/EN/other.jsn", &file), ResultOpenFailed);
}

// The folder read for a lookup in other case is kept: entries the layer makes
// there join it; a rename, a delete or a change of the folder's times by
// another program has it read again.
TEST_F(FileLayerTest, LookupsInOtherCaseSeeEveryChange)
{
    writeFile("Model/A.jsn", "a");
    FileHandle file = nullptr;
    // This failed lookup makes the layer read the Model folder; the steps below depend on that
    // kept list being brought up to date.
    EXPECT_EQ(fileOpenRead("./MODEL/missing.jsn", &file), ResultOpenFailed);
    ASSERT_EQ(fileOpenWrite("./Model/New.jsn", &file), ResultOk);
    fileClose(&file);
    ASSERT_EQ(fileOpenRead("./model/NEW.JSN", &file), ResultOk);
    fileClose(&file);
    ASSERT_EQ(folderCreate("./Model/Sub"), ResultOk);
    FileInfo info;
    EXPECT_EQ(fileStat("./model/SUB", &info), 1);
    EXPECT_EQ(info.attributes, FileAttributeFolder);
    ASSERT_EQ(fileRename("./Model/New.jsn", "./Model/Moved.jsn"), ResultOk);
    // Fails only if the old name has left the kept list; the new name has to be found right after.
    EXPECT_EQ(fileOpenRead("./model/new.jsn", &file), ResultOpenFailed);
    ASSERT_EQ(fileOpenRead("./model/MOVED.jsn", &file), ResultOk);
    fileClose(&file);
    ASSERT_EQ(fileDelete("./Model/Moved.jsn"), ResultOk);
    EXPECT_EQ(fileOpenRead("./model/moved.jsn", &file), ResultOpenFailed);
    // A file another program adds: the folder's times tell.
    writeFile("Model/Outside.jsn", "o");
    // Leaves the access time alone and sets the modification time a minute ahead. The write alone
    // might fall within the same clock tick as the time already noted, and the change would then
    // go unseen.
    const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "Model", later, 0), 0);
    ASSERT_EQ(fileOpenRead("./model/OUTSIDE.jsn", &file), ResultOk);
    fileClose(&file);
}

TEST_F(FileLayerTest, WritesKeepTheGivenNameInsideExistingFolders)
{
    fs::create_directory("Log");
    FileHandle file = nullptr;
    // The existing folder Log is matched without regard to case, while the new file keeps its
    // capitals. A second folder "log" must not appear.
    ASSERT_EQ(fileOpenWrite("./log/New.TXT", &file), ResultOk);
    fileClose(&file);
    EXPECT_TRUE(fs::exists("Log/New.TXT"));
    EXPECT_FALSE(fs::exists("log"));
    // The name as given is what a write would reach; the folders ignore case.
    EXPECT_TRUE(fileExistsAsNamed("./LOG/New.TXT"));
    // Only the last name has to match exactly; fileStat below finds the same file because it
    // ignores case throughout.
    EXPECT_FALSE(fileExistsAsNamed("./Log/new.txt"));
    EXPECT_EQ(fileStat("./Log/new.txt", nullptr), 1);
    EXPECT_FALSE(fileExistsAsNamed("../outside"));
}

TEST_F(FileLayerTest, LeadingSlashStaysInsideTheWorkingFolder)
{
    FileHandle file = nullptr;
    ASSERT_EQ(fileOpenWrite("/inside.txt", &file), ResultOk);
    fileClose(&file);
    // Looked for by its full path, to show that "/" meant the working folder and not the root of
    // the disk.
    EXPECT_TRUE(fs::exists(fs::path(workDir()) / "inside.txt"));
    EXPECT_EQ(fileStat("/inside.txt", nullptr), 1);
}

TEST_F(FileLayerTest, FailedWriteAndFailedFlushAreReported)
{
    const FileSizeLimit full(0); // every byte written to a file fails
    FileHandle file = nullptr;

    // A small write sits in the buffer: the failure shows when it is flushed.
    ASSERT_EQ(fileOpenWrite("./full", &file), ResultOk);
    EXPECT_EQ(fileWrite("abc", 3, &file), ResultOk);
    EXPECT_EQ(fileClose(&file), ResultDeviceFailure);
    // Even when the close fails the handle is cleared, so it cannot be used or closed again by
    // mistake.
    EXPECT_EQ(file, nullptr);

    // A write larger than the buffer fails at once.
    const std::string big(1 << 20, 'x');
    ASSERT_EQ(fileOpenWrite("./full", &file), ResultOk);
    EXPECT_EQ(fileWrite(big.data(), static_cast<uint32_t>(big.size()), &file), ResultDeviceFailure);
    fileClose(&file);

    // A sync pushes the buffer out and reports the failure.
    ASSERT_EQ(fileOpenWrite("./full", &file), ResultOk);
    EXPECT_EQ(fileWrite("abc", 3, &file), ResultOk);
    EXPECT_EQ(fileSync(&file), ResultDeviceFailure);
    fileClose(&file);
}

TEST_F(FileLayerTest, SyncWritesTheBufferOut)
{
    FileHandle file = nullptr;
    ASSERT_EQ(fileOpenWrite("./synced.txt", &file), ResultOk);
    EXPECT_EQ(fileWrite("abc", 3, &file), ResultOk);
    EXPECT_EQ(fileSync(&file), ResultOk);
    // Read through a second route while the handle is still open: the bytes can be there only if
    // the sync pushed them out.
    EXPECT_EQ(readFile("synced.txt"), "abc");
    fileClose(&file);
    EXPECT_EQ(fileSync(&file), ResultDeviceFailure);
}

TEST_F(FileLayerTest, ListingFillsFileInfo)
{
    writeFile("Models/a.mdl", std::string(17, 'a'));
    writeFile("Models/Sub/b.mdl", "b");
    // The fields run from seconds upwards: 12:00 on day 1, month 2 counted from 0, year 112
    // counted from 1900, which is 1 March 2012. Noon UTC falls on that same day in any zone less
    // than 12 hours away.
    const std::tm march{0, 0, 12, 1, 2, 112, 0, 0, 0, 0, nullptr};
    // timegm may adjust the structure it is given, so it gets a copy that is not const.
    std::tm copy = march;
    const utimbuf times{timegm(&copy), timegm(&copy)};
    ASSERT_EQ(utime("Models/a.mdl", &times), 0);

    DirHandle listing = nullptr;
    // Opened in other case than on disk, so the listing has to work on the folder that was found.
    ASSERT_EQ(dirOpen("./models", &listing), ResultOk);
    FileInfo info;
    bool sawFile = false;
    bool sawFolder = false;
    int entries = 0;
    while (dirRead("./models", &listing, &info) == ResultOk) {
        ++entries;
        const std::string name = info.name.c_str();
        if (name == "a.mdl") {
            sawFile = true;
            EXPECT_EQ(info.size, 17u);
            EXPECT_EQ(info.attributes, 0);
            EXPECT_EQ(info.date, packFatDate(2012, 3, 1));
        } else if (name == "Sub") {
            sawFolder = true;
            EXPECT_EQ(info.attributes, FileAttributeFolder);
        }
    }
    EXPECT_EQ(dirClose(&listing), ResultOk);
    EXPECT_EQ(listing, nullptr);
    // Closing a listing that is already closed counts as success.
    EXPECT_EQ(dirClose(&listing), ResultOk);
    EXPECT_TRUE(sawFile);
    EXPECT_TRUE(sawFolder);
    EXPECT_EQ(entries, 4); // ".", "..", a.mdl, Sub
}

TEST_F(FileLayerTest, EmptyFolderPathListsTheCurrentFolder)
{
    writeFile("one.txt", "1");
    // An empty path stands for the current folder; it is not an error.
    const auto names = listNames("");
    EXPECT_NE(std::find(names.begin(), names.end(), "one.txt"), names.end());
    DirHandle listing = nullptr;
    EXPECT_EQ(dirOpen("./missing", &listing), ResultOpenFailed);
}

TEST_F(FileLayerTest, StatOfTheCurrentFolderIsAFolder)
{
    FileInfo info;
    // The answer is 1 for found and 0 for not found, the reverse of a result code such as ResultOk
    // for success.
    EXPECT_EQ(fileStat(".", &info), 1);
    EXPECT_EQ(info.attributes, FileAttributeFolder);
    EXPECT_EQ(fileStat("./nothing", &info), 0);
}

TEST_F(FileLayerTest, RenameReplacesAnExistingFile)
{
    writeFile("tmp", "new contents");
    writeFile("Model.mdl", "old");
    EXPECT_EQ(fileRename("./tmp", "./Model.mdl"), ResultOk);
    EXPECT_EQ(readFile("Model.mdl"), "new contents");
    EXPECT_FALSE(fs::exists("tmp"));
    // The first rename moved the source away, so this one has nothing to rename.
    EXPECT_EQ(fileRename("./tmp", "./Other.mdl"), ResultDeviceFailure);
}

TEST_F(FileLayerTest, DeleteReportsMissingFiles)
{
    writeFile("Screen001.png", "x");
    // The file is found although the case differs. The second delete uses the exact name and
    // fails, because the file has gone.
    EXPECT_EQ(fileDelete("./screen001.PNG"), ResultOk);
    EXPECT_FALSE(fs::exists("Screen001.png"));
    EXPECT_EQ(fileDelete("./Screen001.png"), ResultDeviceFailure);
}

TEST_F(FileLayerTest, DirMakeIgnoresExistingFolders)
{
    EXPECT_EQ(dirMake("./Apps"), ResultOk);
    EXPECT_TRUE(fs::is_directory("Apps"));
    // Apps matches without regard to case, so the call succeeds and no second folder is made.
    EXPECT_EQ(dirMake("./APPS"), ResultOk);
    EXPECT_FALSE(fs::exists("APPS"));
}

TEST_F(FileLayerTest, MakePathCreatesEveryFolder)
{
    EXPECT_EQ(makePath("./Log/2024/", false), ResultOk);
    EXPECT_TRUE(fs::is_directory("Log/2024"));

    // With true the last name is taken as a file: the folders before it are made and main.lua is
    // not.
    EXPECT_EQ(makePath("Apps/x/main.lua", true), ResultOk);
    EXPECT_TRUE(fs::is_directory("Apps/x"));
    EXPECT_FALSE(fs::exists("Apps/x/main.lua"));

    // One leading ".." is dropped, so the folders are made inside the working folder and not
    // beside it.
    EXPECT_EQ(makePath("../Up/Here", false), ResultOk);
    EXPECT_TRUE(fs::is_directory("Up/Here"));
}

TEST_F(FileLayerTest, MakePathRefusesAPathItWouldHaveToCut)
{
    const std::string longPath = "Deep/" + std::string(260, 'd');
    EXPECT_EQ(makePath(longPath.c_str(), false), ResultDeviceFailure);
    // The whole path is refused before the first folder is made, so not even the short first part
    // is left behind.
    EXPECT_FALSE(fs::exists("Deep"));
}

TEST_F(FileLayerTest, DirRemoveDeletesTheTreeButNotThroughLinks)
{
    writeFile("Keep/precious.txt", "keep");
    writeFile("Apps/x/main.lua", "code");
    writeFile("Apps/x/img/a.png", "png");
    // The link points to a folder that must survive: the removal has to delete the link without
    // going through it.
    fs::create_directory_symlink(fs::path(workDir()) / "Keep", "Apps/x/link");

    EXPECT_EQ(dirRemove("./Apps"), ResultOk);
    EXPECT_FALSE(fs::exists("Apps"));
    EXPECT_EQ(readFile("Keep/precious.txt"), "keep");

    EXPECT_EQ(dirRemove("./Apps"), ResultOpenFailed);
}

TEST_F(FileLayerTest, DirRemoveOfALinkRemovesOnlyTheLink)
{
    writeFile("Keep/precious.txt", "keep");
    fs::create_directory_symlink(fs::path(workDir()) / "Keep", "alias");
    EXPECT_EQ(dirRemove("./alias"), ResultOk);
    // symlink_status asks about the link itself; a plain exists would follow it and answer for the
    // folder behind it.
    EXPECT_FALSE(fs::exists(fs::symlink_status("alias")));
    EXPECT_EQ(readFile("Keep/precious.txt"), "keep");
}

TEST_F(FileLayerTest, DirRemoveStopsAtOverlongPaths)
{
    // The path to the file is 4 + 100 + 1 + 40 + 6 = 151 characters, though no single name is
    // longer than 100. It is the combined length that stops the removal, and the file has to
    // remain.
    const std::string deep = "Top/" + std::string(100, 'a') + "/" + std::string(40, 'b');
    writeFile(deep + "/f.txt", "x");
    EXPECT_EQ(dirRemove("./Top"), ResultDeviceFailure);
    EXPECT_TRUE(fs::exists(deep + "/f.txt"));
}

TEST_F(FileLayerTest, PackedDates)
{
    // The year counts from 1980 in the upper bits, then come 4 bits of month and 5 bits of day: 32
    // * 512 + 3 * 32 + 1 = 16481.
    EXPECT_EQ(packFatDate(2012, 3, 1), 16481);
    int year = 0, month = 0, day = 0;
    unpackFatDate(16481, &year, &month, &day);
    EXPECT_EQ(year, 2012);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 1);
}

TEST(FileNames, ExtensionsAndAudioNames)
{
    // The part after the last dot counts. Without a dot, or with nothing after it, the result is
    // an empty string and not null.
    EXPECT_STREQ(fileExtension("a.b.WAV"), "WAV");
    EXPECT_STREQ(fileExtension("noext"), "");
    EXPECT_STREQ(fileExtension("trailing."), "");

    const struct
    {
        // Only the extensions WAV and MP3 in capitals count. A bare "WAV" has no dot and so no
        // extension, and "WAVE" is not cut down to a match.
        const char* name;
        bool audio;
    } cases[] = {{"a.WAV", true},  {"b.MP3", true}, {"a.wav", false},
                 {"c.Mp3", false}, {"WAV", false},  {"x.WAVE", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isAudioFileName(c.name), c.audio) << c.name;
}

// A name ending in '/' or "/." names a folder: no file is opened, made,
// deleted or renamed through it, whatever the operation.
TEST_F(FileLayerTest, NamesEndingLikeAFolderReachNoFile)
{
    writeFile("Apps/kept.lc", "chunk");
    writeFile("Apps/source.txt", "text");
    // Each pattern takes a file name: with made.lc the first gives "Apps/made.lc/". made.lc does
    // not exist and tests creation, while kept.lc exists and tests access.
    const char* const spellings[] = {"Apps/%s/", "Apps/%s/.", "Apps/%s//", "./Apps/%s/./",
                                     "/Apps//%s/."};
    for (const char* spelling : spellings) {
        const std::string made = QString::asprintf(spelling, "made.lc").toStdString();
        const std::string kept = QString::asprintf(spelling, "kept.lc").toStdString();
        FileHandle file = nullptr;
        EXPECT_EQ(fileOpenWrite(made.c_str(), &file), ResultOpenFailed) << made;
        EXPECT_EQ(fileOpenNew(made.c_str(), &file), ResultOpenFailed) << made;
        // All but "r+b" would create a missing file, so they show that none is made; "r+b" needs
        // an existing one.
        for (const char* mode : {"wb", "ab", "w+b", "a+b", "r+b"})
            EXPECT_EQ(fileOpenMode(made.c_str(), mode, &file), ResultOpenFailed) << made << mode;
        EXPECT_EQ(fileRename("Apps/source.txt", made.c_str()), ResultDeviceFailure) << made;
        EXPECT_EQ(fileOpenRead(kept.c_str(), &file), ResultOpenFailed) << kept;
        EXPECT_EQ(fileOpenMode(kept.c_str(), "r+b", &file), ResultOpenFailed) << kept;
        EXPECT_EQ(fileOpenWrite(kept.c_str(), &file), ResultOpenFailed) << kept;
        EXPECT_EQ(fileRename(kept.c_str(), "Apps/moved.lc"), ResultDeviceFailure) << kept;
        EXPECT_EQ(fileDelete(kept.c_str()), ResultDeviceFailure) << kept;
        EXPECT_EQ(fileStat(kept.c_str(), nullptr), 0) << kept;
        // One handle goes through every open above, so a single one that left it set would show
        // here.
        EXPECT_EQ(file, nullptr) << spelling;
        EXPECT_FALSE(fs::exists("Apps/made.lc")) << made;
        EXPECT_FALSE(fs::exists("Apps/moved.lc")) << kept;
        // Checked for every spelling, since an open for writing that got through would have
        // emptied the file.
        EXPECT_EQ(readFile("Apps/kept.lc"), "chunk") << kept;
        EXPECT_EQ(readFile("Apps/source.txt"), "text") << made;
    }
}

TEST_F(FileLayerTest, NamesEndingLikeAFolderStillReachFolders)
{
    EXPECT_EQ(folderCreate("New/"), ResultOk);
    EXPECT_TRUE(fs::is_directory("New"));
    // The system's own rename rejects a path that ends in ".", so the layer has to drop that
    // ending before it calls it.
    EXPECT_EQ(fileRename("New/.", "Moved/"), ResultOk);
    EXPECT_TRUE(fs::is_directory("Moved"));
    DirHandle listing = nullptr;
    EXPECT_EQ(dirOpen("Moved/.", &listing), ResultOk);
    dirClose(&listing);
    FileInfo info;
    EXPECT_EQ(fileStat("Moved/", &info), 1);
    EXPECT_EQ(info.attributes, FileAttributeFolder);
    // fileDelete removes an empty folder too, here under a name with two slashes at its end.
    EXPECT_EQ(fileDelete("Moved//"), ResultOk);
    EXPECT_FALSE(fs::exists("Moved"));
}
