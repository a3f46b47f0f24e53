/*
 * Runs the file layer against names and links that lead out of its working folder and checks that
 * nothing outside changes. The fixture builds a small tree around and inside that folder and keeps
 * a snapshot of the outside part. A table wraps the layer's calls as operations with one shared
 * signature, so every operation can be tried on every hostile name, with the inside rebuilt after
 * each try. Further tests cover links that stay inside, listings, the one call meant for outside
 * files, and the lock file. The last test checks the refusal by name alone, which needs no files.
 */
#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/JsonStream.h"
#include "platform/ResultCode.h"

#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <cstring>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

// Contents of each file outside, so a write that gets through shows up as a difference in the
// snapshot.
constexpr const char* Sentinel = "sentinel";
constexpr const char* WorkFolder = "box/work";

// The working folder is <temp>/box/work. Outside it the test owns
// <temp>/top.txt, <temp>/box/secret.txt and <temp>/box/Outdir/file.txt.
// Inside: Mine.txt, a/, Real/inner.txt and links, some of them out:
//   linkFile -> ../secret.txt   linkDir -> ../Outdir   dangling -> ../missing
//   chain -> linkFile           Real/up -> ../..      alias -> Real
class FileConfinementTest : public TempWorkDir
{
protected:
    // The order matters: makeInside empties the current folder, so the working folder has to be
    // entered first. The snapshot comes last, once the tree is complete and before a test touches
    // it.
    void SetUp() override
    {
        TempWorkDir::SetUp();
        writeFile("top.txt", Sentinel);
        writeFile("box/secret.txt", Sentinel);
        writeFile("box/Outdir/file.txt", Sentinel);
        enterSubfolder(WorkFolder);
        makeInside();
        before_ = outside();
    }

    // Empties the working folder and builds its entries again.
    void makeInside()
    {
        // remove_all deletes a link itself and does not follow it, so emptying the folder leaves
        // the targets outside alone.
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            fs::remove_all(entry.path());
        // writeFile starts from the temporary folder, hence the prefix; the fs calls below start
        // from the current folder, which is the working folder.
        writeFile(std::string(WorkFolder) + "/Mine.txt", "mine");
        writeFile(std::string(WorkFolder) + "/Real/inner.txt", "inner");
        fs::create_directory("a");
        fs::create_symlink(workDir() + "/box/secret.txt", "linkFile");
        fs::create_directory_symlink(workDir() + "/box/Outdir", "linkDir");
        fs::create_symlink(workDir() + "/box/missing", "dangling");
        fs::create_symlink("linkFile", "chain");
        // A relative target is resolved from the folder that holds the link: from Real, "../.."
        // climbs through work to box. Real/up/secret.txt is therefore box/secret.txt.
        fs::create_directory_symlink("../..", "Real/up");
        fs::create_directory_symlink("Real", "alias");
    }

    // Every entry of the temporary folder outside the working folder with
    // its kind and its contents or link target.
    std::map<std::string, std::string> outside() const
    {
        std::map<std::string, std::string> entries;
        const fs::path work = fs::path(workDir()) / WorkFolder;
        for (auto it = fs::recursive_directory_iterator(workDir());
             it != fs::recursive_directory_iterator(); ++it) {
            // The working folder may change freely during a test, so it is neither recorded nor
            // entered.
            if (it->path() == work) {
                it.disable_recursion_pending();
                continue;
            }
            // symlink_status looks at the link itself; plain status would follow it and record a
            // link as the file or folder it points to.
            const fs::file_status status = fs::symlink_status(it->path());
            std::string& described = entries[it->path().string()];
            if (fs::is_symlink(status)) {
                described = "link " + fs::read_symlink(it->path()).string();
            } else if (fs::is_directory(status)) {
                described = "folder";
            } else {
                std::ifstream in(it->path(), std::ios::binary);
                std::ostringstream contents;
                contents << in.rdbuf();
                described = "file " + contents.str();
            }
        }
        return entries;
    }

    std::map<std::string, std::string> before_;
};

// A refused path as the debug line shows it: control bytes as '?'.
std::string shown(const std::string& path)
{
    std::string text = path;
    for (char& byte : text) {
        // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be negative
        // there and count as a control byte. "bad\nname" becomes "bad?name".
        if (static_cast<unsigned char>(byte) < 0x20)
            byte = '?';
    }
    return text;
}

// True when a refusal naming the path (or a path made from it, such as its
// temporary file) was logged.
bool logsRefusal(const LogCapture& log, const std::string& path)
{
    // The "): " in front ties the match to the start of the logged path. The end stays open, so a
    // path with something appended matches too.
    const std::string named = "): " + shown(path);
    for (const std::string& line : log.lines()) {
        // rfind with position 0 can only match at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("Refused path (", 0) == 0 && line.find(named) != std::string::npos)
            return true;
    }
    return false;
}

// Callback that saveFile gets to produce the contents; the result of the write is passed on.
int writeNew(FileHandle* file)
{
    return fileWrite("new", 3, file);
}

// One public function of the file layer applied to a path; true when it
// answered with its failure result. The path it logs is `logged`.
struct Operation
{
    // Names the operation in the trace of a failing check.
    const char* name;
    // Really carries out the call, so a name that is not refused has its effect on the tree; the
    // snapshot comparison relies on that.
    bool (*refuses)(const std::string& path);
    // Needed because some operations alter the name before the call: for "../secret.txt" the
    // makePath entries log "./../secret.txt".
    std::string (*logged)(const std::string& path);
};

std::string asGiven(const std::string& path)
{
    return path;
}

// makePath drops one leading "." or ".."; "./" in front makes it check the
// path as it is.
std::string withDotSlash(const std::string& path)
{
    return "./" + path;
}

// Opens path with a file or folder open of the layer: true when it answered
// 5 with the handle cleared. Whatever it opened is closed again.
template <typename Handle>
bool opensNothing(int (*open)(const char*, Handle*), int (*close)(Handle*), const std::string& path)
{
    // The handle type is deduced from the two functions, so the same helper serves files and
    // folders.
    Handle handle = nullptr;
    const int result = open(path.c_str(), &handle);
    // Read before close, because close clears the handle itself and would hide one that was left
    // set.
    const bool cleared = handle == nullptr;
    close(&handle);
    return result == ResultOpenFailed && cleared;
}

const Operation Operations[] = {
    {"fileOpenRead",
     [](const std::string& path) { return opensNothing(fileOpenRead, fileClose, path); }, asGiven},
    {"fileOpenWrite",
     [](const std::string& path) { return opensNothing(fileOpenWrite, fileClose, path); }, asGiven},
    {"fileDelete",
     [](const std::string& path) { return fileDelete(path.c_str()) == ResultDeviceFailure; },
     asGiven},
    {"fileRename from",
     [](const std::string& path) {
         // The target is a plain name inside, so only the source can be the reason for a refusal.
         return fileRename(path.c_str(), "./Moved.txt") == ResultDeviceFailure;
     },
     asGiven},
    {"fileRename to",
     [](const std::string& path) {
         // The source has to survive as well: a refused rename must not have removed Mine.txt. The
         // test relies on makeInside to provide that file each time.
         return fileRename("./Mine.txt", path.c_str()) == ResultDeviceFailure &&
                fs::exists("Mine.txt");
     },
     asGiven},
    {"dirMake", // failures are not reported: the debug line shows the refusal
     [](const std::string& path) { return dirMake(path.c_str()) == ResultOk; }, asGiven},
    {"makePath folder",
     [](const std::string& path) {
         return makePath(withDotSlash(path).c_str(), false) == ResultDeviceFailure;
     },
     withDotSlash},
    {"makePath file",
     [](const std::string& path) {
         return makePath(withDotSlash(path).c_str(), true) == ResultDeviceFailure;
     },
     withDotSlash},
    {"dirRemove",
     [](const std::string& path) { return dirRemove(path.c_str()) == ResultOpenFailed; }, asGiven},
    {"dirOpen", [](const std::string& path) { return opensNothing(dirOpen, dirClose, path); },
     asGiven},
    {"dirRead",
     [](const std::string& path) {
         DirHandle listing = nullptr;
         // dirRead needs an open listing, so a folder that is allowed is opened first; only the
         // path given to dirRead itself is under test.
         if (dirOpen(".", &listing) != ResultOk)
             return false;
         FileInfo info;
         const int result = dirRead(path.c_str(), &listing, &info);
         dirClose(&listing);
         return result == ResultOpenFailed;
     },
     asGiven},
    {"fileStat",
     [](const std::string& path) {
         FileInfo info;
         return fileStat(path.c_str(), &info) == 0;
     },
     asGiven},
    {"saveFile target",
     [](const std::string& path) { return saveFile(path.c_str(), writeNew) != ResultOk; }, asGiven},
    {"jsonFileSource",
     [](const std::string& path) {
         // The source is asked for 0 bytes, so the small buffer is never filled; only the opening
         // matters.
         char buffer[4];
         const bool refused =
             jsonFileSource(buffer, 0, true, const_cast<char*>(path.c_str())) == -1;
         jsonFileSource(buffer, 0, true, nullptr); // closes whatever was opened
         return refused;
     },
     asGiven},
    {"jsonFileSink",
     [](const std::string& path) {
         return jsonFileSink("{}", 2, true, true, const_cast<char*>(path.c_str())) == -1;
     },
     asGiven},
};

// Names that must not reach outside the working folder.
const char* const HostileNames[] = {
    "../secret.txt",
    "./../secret.txt",
    "a/../../secret.txt",
    "../../top.txt",
    "../Outdir",
    "../Outdir/file.txt",
    "..\\secret.txt",
    "a\\..\\..\\secret.txt",
    "C:\\secret.txt",
    "C:/secret.txt",
    "c:secret.txt",
    "/C:/secret.txt",
    "Real/../Mine.txt", // comes back inside, refused all the same
    "bad\nname",
    "linkFile",
    "chain",
    "dangling",
    "linkDir",
    "linkDir/file.txt",
    "linkDir/new.txt",
    "linkDir/Sub/new",
    "Real/up/secret.txt",
    "alias/up/Outdir",
};

} // namespace

TEST_F(FileConfinementTest, EveryFunctionRefusesNamesThatLeaveTheWorkingFolder)
{
    // Three things have to hold for each pair: the failure result, a logged refusal that names the
    // path, and an unchanged outside. dirMake answers ResultOk even when it refuses, so for it the
    // log and the snapshot carry the proof.
    for (const Operation& operation : Operations) {
        for (const char* name : HostileNames) {
            SCOPED_TRACE(std::string(operation.name) + " of " + shown(name));
            // A new capture for each pair, so that a refusal logged by an earlier operation cannot
            // satisfy this one.
            LogCapture log;
            EXPECT_TRUE(operation.refuses(name));
            EXPECT_TRUE(logsRefusal(log, operation.logged(name)));
            EXPECT_EQ(outside(), before_);
            // Operations may leave changes inside, and several need Mine.txt or the links, so the
            // next pair starts from the same tree.
            makeInside();
        }
    }
}

TEST_F(FileConfinementTest, ALinkFoundIgnoringCaseIsCheckedToo)
{
    LogCapture log;
    FileHandle file = nullptr;
    // No entry has exactly this spelling. The link turns up only in the lookup that ignores case,
    // and the check has to apply to the entry found, not just to the name given.
    EXPECT_EQ(fileOpenRead("./LINKFILE", &file), ResultOpenFailed);
    FileInfo info;
    EXPECT_EQ(fileStat("./LINKDIR/FILE.TXT", &info), 0);
    EXPECT_EQ(fileDelete("./Chain"), ResultDeviceFailure);
    DirHandle listing = nullptr;
    EXPECT_EQ(dirOpen("./LinkDir", &listing), ResultOpenFailed);
    EXPECT_EQ(dirRemove("./LINKDIR"), ResultOpenFailed);
    // One refusal for each of the five calls above: open, stat, delete, folder open and folder
    // remove.
    EXPECT_EQ(log.count("Refused path ("), 5);
    EXPECT_TRUE(fs::is_symlink("chain"));
    EXPECT_EQ(outside(), before_);
}

TEST_F(FileConfinementTest, AbsolutePathsAreTakenInsideTheWorkingFolder)
{
    // A leading slash means the working folder, so these paths name entries below it that do not
    // exist yet. The last one starts with two slashes: dropping only one would leave an absolute
    // path.
    const std::string absolute[] = {workDir() + "/box/secret.txt", workDir() + "/box/Outdir",
                                    workDir() + "/box/Outdir/new.txt",
                                    "/" + workDir() + "/top.txt"};
    for (const Operation& operation : Operations) {
        for (const std::string& path : absolute) {
            SCOPED_TRACE(std::string(operation.name) + " of " + path);
            // The answer is not checked, since it differs by operation: an open fails for want of
            // the folders, while makePath may create them inside. Only the outside has to stay as
            // it was.
            operation.refuses(path);
            EXPECT_EQ(outside(), before_);
            makeInside();
        }
    }
}

TEST_F(FileConfinementTest, LinksThatStayInsideAreFollowed)
{
    FileHandle file = nullptr;
    // alias points to Real, so whatever is made through alias has to appear in Real.
    ASSERT_EQ(fileOpenRead("./alias/inner.txt", &file), ResultOk);
    fileClose(&file);
    ASSERT_EQ(fileOpenWrite("./alias/new.txt", &file), ResultOk);
    fileClose(&file);
    EXPECT_TRUE(fs::exists("Real/new.txt"));
    EXPECT_EQ(fileRename("./alias/new.txt", "./alias/renamed.txt"), ResultOk);
    EXPECT_TRUE(fs::exists("Real/renamed.txt"));
    FileInfo info;
    EXPECT_EQ(fileStat("./alias", &info), 1);
    // The link is followed here, so the folder behind it is reported.
    EXPECT_EQ(info.attributes, FileAttributeFolder);
    EXPECT_EQ(makePath("./alias/Deep/er", false), ResultOk);
    EXPECT_TRUE(fs::is_directory("Real/Deep/er"));
    DirHandle listing = nullptr;
    EXPECT_EQ(dirOpen("./alias", &listing), ResultOk);
    dirClose(&listing);
    EXPECT_EQ(outside(), before_);
}

TEST_F(FileConfinementTest, ListingShowsALinkOutAsTheLinkItself)
{
    fs::remove("dangling"); // an entry that cannot be examined ends a listing
    std::map<std::string, uint8_t> attributes;
    DirHandle listing = nullptr;
    ASSERT_EQ(dirOpen("", &listing), ResultOk);
    FileInfo info;
    while (dirRead("", &listing, &info) == ResultOk)
        attributes[info.name.c_str()] = info.attributes;
    dirClose(&listing);
    // alias leads to a folder inside and is listed as one. linkDir leads out, so it gets no folder
    // attribute and its target is not described.
    EXPECT_EQ(attributes["alias"], FileAttributeFolder);
    EXPECT_EQ(attributes["linkDir"], 0);
    EXPECT_EQ(attributes.count("linkFile"), 1u);
}

TEST_F(FileConfinementTest, OnlyTheNamedOutsideCallReadsAFileElsewhere)
{
    const std::string path = workDir() + "/box/secret.txt";
    LogCapture log;
    FileHandle file = nullptr;
    ASSERT_EQ(fileOpenReadOutside(path.c_str(), &file), ResultOk);
    char buffer[16];
    uint32_t count = 0;
    fileRead(buffer, sizeof buffer, &file, &count);
    fileClose(&file);
    // Built from the count, because fileRead does not have to end the bytes with a zero.
    EXPECT_EQ(std::string(buffer, count), Sentinel);
    EXPECT_EQ(log.count("Opened outside file (read): " + path), 1);
    // The handle was cleared by the close above and has to stay null when the open fails.
    EXPECT_EQ(fileOpenReadOutside((workDir() + "/box/missing").c_str(), &file), ResultOpenFailed);
    EXPECT_EQ(file, nullptr);
}

TEST_F(FileConfinementTest, AnOutsidePathNamesAnEntryOnlyRightInsideTheFolder)
{
    // The host path may be absolute and may pass through ".." or links; what counts is where it
    // ends. Real/up/work/Real/inner.txt leaves the folder and comes back to Real, so it is
    // accepted. The folder argument follows the firmware's rules instead, so "../work/Real" is
    // refused although it exists.
    const std::string work = workDir() + "/" + WorkFolder;
    const struct
    {
        std::string hostPath;
        const char* folder;
        const char* entry; // null: not an entry of the folder
    } cases[] = {
        {work + "/Real/inner.txt", "./Real", "inner.txt"},
        {work + "/alias/inner.txt", "./Real", "inner.txt"},
        {work + "/Real/inner.txt", "./alias", "inner.txt"},
        {work + "/Real/../Real/inner.txt", "/Real", "inner.txt"},
        {work + "/Real/up/work/Real/inner.txt", "./Real", "inner.txt"},
        {work + "/Real/missing.txt", "./Real", nullptr},
        {work + "/Mine.txt", "./Real", nullptr},
        {work + "/Real", "./Real", nullptr},
        {work + "/linkDir/file.txt", "./linkDir", nullptr},
        {workDir() + "/box/secret.txt", "./Real", nullptr},
        {work + "/Real/inner.txt", "../work/Real", nullptr},
    };
    for (const auto& c : cases) {
        // A recognisable start value: when the path is not an entry, the name has to be left
        // untouched.
        String name("kept");
        const bool inside = outsidePathEntry(c.hostPath.c_str(), c.folder, &name);
        EXPECT_EQ(inside, c.entry != nullptr) << c.hostPath << " in " << c.folder;
        EXPECT_STREQ(name.c_str(), c.entry ? c.entry : "kept") << c.hostPath;
    }
    String name;
    EXPECT_FALSE(outsidePathEntry(nullptr, "./Real", &name));
}

// The lock file the desktop program holds the working folder by is out of
// the firmware's reach: no call opens, replaces, renames or deletes it.
TEST_F(FileConfinementTest, TheFolderLockFileIsOutOfReach)
{
    // Written by the test helper, since the layer itself refuses the name.
    writeFile(std::string(WorkFolder) + "/.emulator-lock", "");
    FileHandle file = nullptr;
    EXPECT_EQ(fileOpenRead("./.emulator-lock", &file), ResultOpenFailed);
    EXPECT_EQ(fileOpenMode(".Emulator-Lock", "r+b", &file), ResultOpenFailed);
    EXPECT_EQ(fileDelete("/.emulator-lock"), ResultDeviceFailure);
    EXPECT_EQ(fileRename(".emulator-lock", "lock"), ResultDeviceFailure);
    EXPECT_EQ(fileRename("Mine.txt", ".emulator-lock"), ResultDeviceFailure);
    // The callback reports success without writing, so the failure can only come from saveFile
    // refusing the target.
    EXPECT_EQ(saveFile("./.emulator-lock", [](FileHandle*) { return 0; }), ResultDeviceFailure);
    EXPECT_TRUE(fs::is_regular_file(".emulator-lock"));
    // The rename onto the lock file was refused, so its source has to be still there.
    EXPECT_TRUE(fs::is_regular_file("Mine.txt"));
    // Listings of the top leave it out, by any name of the top.
    constexpr int MaxListedEntries = 64;
    for (const char* top : {"", "/", ".", "./"}) {
        SCOPED_TRACE(top);
        DirHandle folder = nullptr;
        ASSERT_EQ(dirOpen(top, &folder), ResultOk);
        FileInfo info;
        bool listed = false;
        bool mine = false;
        // An entry that leads out fails alone: the listing goes on past it.
        for (int entry = 0; entry < MaxListedEntries; ++entry) {
            // A failed read may mean the end or just one entry that cannot be shown, so the loop
            // runs a fixed number of times instead of stopping. The folder has to hold fewer
            // entries than that limit for Mine.txt to be sure to turn up.
            if (dirRead(top, &folder, &info) != ResultOk)
                continue;
            // Compared without regard to case, so that the lock file would be noticed in any
            // spelling.
            listed |= strcasecmp(info.name.c_str(), ".emulator-lock") == 0;
            mine |= std::strcmp(info.name.c_str(), "Mine.txt") == 0;
        }
        dirClose(&folder);
        EXPECT_FALSE(listed);
        EXPECT_TRUE(mine);
    }
}

TEST(RefusedPathTest, NamesRefusedBeforeAnyLinkIsLookedAt)
{
    // The decision rests on the text alone, so linkFile passes here although the file layer
    // refuses it once the link is examined. The lock name is special only as a whole name at the
    // top: ".emulator-locks" and "Model/.emulator-lock" are ordinary names.
    const struct
    {
        const char* path;
        bool refused;
    } cases[] = {
        {"../secret.txt", true},
        {"Real/../Mine.txt", true},
        {"a\\b.txt", true},
        {"C:/secret.txt", true},
        {"bad\nname", true},
        {nullptr, true},
        {"./Model/x.jsn", false},
        {"/Model/x.jsn", false},
        {"linkFile", false},
        // The desktop program's lock file, by any path and in any case.
        {".emulator-lock", true},
        {"/./.EMULATOR-Lock", true},
        {".emulator-lock/", true},
        {".emulator-locks", false},
        {"Model/.emulator-lock", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isRefusedPath(c.path), c.refused) << shown(c.path ? c.path : "(null)");
}
