/*
 * Carries out the firmware's file and folder operations on the host's file system. A firmware path
 * first goes through confinedHostPath, which turns it into a host path relative to the working
 * folder or refuses it; the entry is then reached through a folder descriptor or opened as a
 * stream. Results are mostly ResultCode values, and successful changes pass through changed(),
 * which calls the one shared hook. Open streams and listings belong to the caller's handle until
 * fileClose or dirClose. fileOpenReadOutside and outsidePathEntry are the functions that take a
 * host path directly.
 */
#include "platform/FileLayer.h"

#include "platform/BeneathOpen.h"
#include "platform/HostPath.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <QDebug>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t MakePathLimit = 255;
// An exclusive limit: a path of 127 bytes can be removed, one of 128 cannot.
constexpr size_t RemovePathLimit = 128;
constexpr mode_t NewFilePermissions = 0666;
// mkdirat takes the process's umask off these bits: with umask 022 the folder gets 0755.
constexpr mode_t NewFolderPermissions = 0777;

FileChangeHook changeHook = nullptr;

// One change on disk is done; passes `result` on.
int changed(int result)
{
    // A failed operation does not reach the hook. The call comes after the disk operation, so the
    // hook sees the new state.
    if (result == ResultOk && changeHook)
        changeHook();
    return result;
}

// The C runtime's modes the layer opens files with, and their open flags.
struct OpenMode
{
    const char* mode;
    int flags;
};
// fileOpenRead and fileOpenWrite use rows 0 and 1 by index, so these must stay first. The flags
// have to do the creating, emptying and appending set-up themselves, because fdopen neither
// creates nor truncates a file.
const OpenMode openModes[] = {
    {"rb", O_RDONLY}, {"wb", O_WRONLY | O_CREAT | O_TRUNC}, {"ab", O_WRONLY | O_CREAT | O_APPEND},
    {"r+b", O_RDWR},  {"w+b", O_RDWR | O_CREAT | O_TRUNC},  {"a+b", O_RDWR | O_CREAT | O_APPEND},
};

// Opens a checked host path beneath the working folder as a stream.
std::FILE* openStream(const std::string& host, const OpenMode& mode)
{
    const int descriptor = openBeneath(host, mode.flags, NewFilePermissions);
    if (descriptor < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes both. When fdopen fails the
    // descriptor is still ours and would leak without the close below.
    std::FILE* stream = fdopen(descriptor, mode.mode);
    if (!stream)
        close(descriptor);
    return stream;
}

// Runs operation(folder descriptor, name) on the entry's folder reached
// beneath the working folder; false when it cannot be reached.
template <typename Operation> bool onEntry(const std::string& host, Operation operation)
{
    int folder = -1;
    std::string name;
    if (!openParentBeneath(host, &folder, &name))
        return false;
    const bool done = operation(folder, name.c_str());
    // close may overwrite errno, so the operation's own value is put back for the caller to
    // report. The folder descriptor and the name are valid only while the operation runs.
    const int failure = errno;
    close(folder);
    errno = failure;
    return done;
}

// The host path of an existing entry: exact when it exists, else resolved
// ignoring case; the exact path when nothing matches.
std::string existingHostPath(const char* path)
{
    const std::string relative = hostRelativePath(path);
    struct stat status;
    // lstat lets a link whose target is gone count as existing, so that deleting or renaming can
    // act on the link itself.
    if (relative.empty() || lstat(relative.c_str(), &status) == 0)
        return relative;
    std::string resolved;
    return resolveCaseInsensitive(relative, true, &resolved) ? resolved : relative;
}

// The host path for an entry about to be created: its folders resolved
// ignoring case, its own name as given.
std::string newHostPath(const char* path)
{
    const std::string relative = hostRelativePath(path);
    std::string resolved;
    // With a folder "logs" on disk, "LOGS/A.TXT" becomes "logs/A.TXT". When the folders cannot be
    // resolved the path stays as given, and the later operation reports the failure.
    return resolveCaseInsensitive(relative, false, &resolved) ? resolved : relative;
}

// Writes the refusal to the debug log, control bytes shown as '?'.
void logRefused(const char* operation, const char* path)
{
    std::string shown = path;
    for (char& byte : shown) {
        // Compared as unsigned, since with a signed char the bytes from 0x80 up would be negative
        // and UTF-8 names would turn into question marks.
        const unsigned char value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x7F)
            byte = '?';
    }
    qDebug("Refused path (%s): %s", operation, shown.c_str());
}

enum class Lookup
{
    Existing, // an entry that should exist
    New,      // an entry about to be created
};

// The host path of a firmware path that stays inside the working folder
// ("" for the folder itself). False for a refused path, logged under
// shownPath (the path itself when null); false without a log line for null.
bool confinedHostPath(const char* path, Lookup lookup, const char* operation, std::string* host,
                      const char* shownPath = nullptr)
{
    if (!path)
        return false;
    // Two tests are needed: the first judges the firmware path, the second the host path it was
    // resolved to, which can differ. After a refusal by the second test *host already holds the
    // refused path, so callers must look at the return value before using it.
    if (isWorkingFolderPath(path)) {
        *host = lookup == Lookup::Existing ? existingHostPath(path) : newHostPath(path);
        if (staysInsideCurrentFolder(*host))
            return true;
    }
    logRefused(operation, shownPath ? shownPath : path);
    return false;
}

uint16_t packedDateOf(time_t modified)
{
    std::tm utc{};
    // Taken in UTC, so the date does not depend on the host's time zone. A time that cannot be
    // converted gives 0.
    if (!gmtime_r(&modified, &utc))
        return 0;
    const int year = utc.tm_year + 1900;
    // The packed year has 7 bits, 0 to 127 counted from 1980, so dates outside 1980 to 2107 are
    // moved to the nearest end instead of wrapping.
    if (year < 1980)
        return packFatDate(1980, 1, 1);
    if (year > 2107)
        return packFatDate(2107, 12, 31);
    return packFatDate(year, utc.tm_mon + 1, utc.tm_mday);
}

// The status of a listed entry; a link out of the working folder is
// examined itself, never its target.
bool examineEntry(const std::string& path, struct stat* status)
{
    if (stat(path.c_str(), status) != 0)
        return false;
    // stat has already filled status with the target's data; for a link leading outside, lstat
    // overwrites it with the link's own.
    return staysInsideCurrentFolder(path) || lstat(path.c_str(), status) == 0;
}

void fillInfo(const struct stat& status, FileInfo* info)
{
    info->attributes = S_ISDIR(status.st_mode) ? FileAttributeFolder : 0;
    // A file of exactly 4 GiB would wrap to size 0 in 32 bits, so larger sizes are reported as
    // 0xFFFFFFFF. The name is left to the caller.
    info->size = status.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(status.st_size);
    info->date = packedDateOf(status.st_mtime);
}

// True when `name` in the open folder is a folder itself (not a link).
bool isFolderAt(int folder, const char* name)
{
    struct stat status;
    return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// Makes the folder `name` in the open folder; false with errno set when not.
bool makeFolderAt(int folder, const char* name)
{
    const FolderListingUpdate update(folder);
    // A name that is already taken fails with EEXIST. dirMake therefore looks for an existing
    // folder first, while folderCreate passes the failure on.
    if (mkdirat(folder, name, NewFolderPermissions) != 0)
        return false;
    update.made(name);
    return true;
}

// Deletes the entries of the open folder and then the folder `name` in
// `parent`; symbolic links are removed, never followed. `depthPath` counts
// the bytes of the path inside.
int removeTreeAt(int parent, const char* name, size_t pathLength)
{
    // O_NOFOLLOW and O_DIRECTORY make the open fail when the name is a link or a plain file. After
    // fdopendir succeeds, closedir closes the descriptor too, so it is closed by hand only when
    // fdopendir failed.
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = folder >= 0 ? fdopendir(folder) : nullptr;
    if (!listing) {
        if (folder >= 0)
            close(folder);
        return ResultOpenFailed;
    }
    int result = ResultOk;
    while (const dirent* entry = readdir(listing)) {
        // Following these two entries would re-enter this folder or climb into its parent.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // The separator counts as well: inside "a/b" (3 bytes) the entry "c.txt" gives 3 + 1 + 5 =
        // 9.
        const size_t childLength = pathLength + 1 + std::strlen(entry->d_name);
        struct stat status;
        // The limit also bounds the recursion: each level adds at least 2 bytes, so no more than
        // 64 folders are open at once. Entries deleted before a stop stay deleted.
        if (childLength >= RemovePathLimit ||
            fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            result = ResultDeviceFailure;
            break;
        }
        if (S_ISDIR(status.st_mode)) {
            if (removeTreeAt(dirfd(listing), entry->d_name, childLength) != ResultOk) {
                result = ResultDeviceFailure;
                break;
            }
        } else if (unlinkat(dirfd(listing), entry->d_name, 0) != 0) {
            result = ResultDeviceFailure;
            break;
        }
    }
    closedir(listing);
    // AT_REMOVEDIR removes only an empty folder, so this has to come after the loop, and an entry
    // added meanwhile makes it fail.
    if (result == ResultOk && unlinkat(parent, name, AT_REMOVEDIR) != 0)
        result = ResultDeviceFailure;
    return result;
}

} // namespace

// --- Files ---------------------------------------------------------------------------------

int fileOpenRead(const char* path, FileHandle* handle)
{
    // The handle is cleared before the path is checked, so after a failed open the other functions
    // treat it as closed. A stream still held in it would be lost, so it must be closed
    // beforehand.
    if (!handle)
        return ResultOpenFailed;
    *handle = nullptr;
    std::string host;
    // An empty host path is the working folder itself, which cannot be opened as a file.
    if (!confinedHostPath(path, Lookup::Existing, "read", &host) || host.empty())
        return ResultOpenFailed;
    *handle = openStream(host, openModes[0]);
    if (!*handle)
        return ResultOpenFailed;
    qDebug("Opened file (read): %s", path);
    return ResultOk;
}

int fileOpenWrite(const char* path, FileHandle* handle)
{
    if (!handle)
        return ResultOpenFailed;
    *handle = nullptr;
    std::string host;
    // Lookup::New keeps the file name's case as given, so on a case-sensitive host "a.txt" can be
    // written beside an existing "A.TXT".
    if (!confinedHostPath(path, Lookup::New, "write", &host) || host.empty())
        return ResultOpenFailed;
    *handle = openStream(host, openModes[1]);
    if (!*handle)
        return ResultOpenFailed;
    qDebug("Opened file (write): %s", path);
    // Opening has already created or emptied the file, so the hook runs now and not only at the
    // first write.
    return changed(ResultOk);
}

// O_EXCL makes the open fail when the name is taken, so an existing file keeps its contents,
// whereas fileOpenWrite would empty it.
int fileOpenNew(const char* path, FileHandle* handle)
{
    if (!handle)
        return ResultOpenFailed;
    *handle = nullptr;
    std::string host;
    if (!confinedHostPath(path, Lookup::New, "write", &host) || host.empty())
        return ResultOpenFailed;
    *handle = openStream(host, {"wb", O_WRONLY | O_CREAT | O_EXCL});
    if (!*handle)
        return ResultOpenFailed;
    qDebug("Opened file (write): %s", path);
    return changed(ResultOk);
}

int fileOpenMode(const char* path, const char* mode, FileHandle* handle)
{
    if (!handle)
        return ResultOpenFailed;
    *handle = nullptr;
    const OpenMode* found = nullptr;
    for (const OpenMode& candidate : openModes) {
        // The spelling must match the table exactly: "r+b" is found, "rb+" ends in EINVAL.
        if (mode && std::strcmp(candidate.mode, mode) == 0)
            found = &candidate;
    }
    std::string host;
    if (!found) {
        errno = EINVAL;
        return ResultOpenFailed;
    }
    // True for "rb" and "r+b", the modes that need an existing file. They find it ignoring case
    // and do not call the hook on opening; the other four can create the file.
    const bool reads = found->flags == O_RDONLY || found->flags == O_RDWR;
    if (!confinedHostPath(path, reads ? Lookup::Existing : Lookup::New, "open", &host) ||
        host.empty()) {
        // A refusal need not come from a failed system call, so errno is set here or the caller
        // would read a stale value.
        errno = EACCES;
        return ResultOpenFailed;
    }
    *handle = openStream(host, *found);
    if (!*handle)
        return ResultOpenFailed;
    qDebug("Opened file (%s): %s", found->mode, path);
    return reads ? ResultOk : changed(ResultOk);
}

int fileOpenReadOutside(const char* hostPath, FileHandle* handle)
{
    // The path goes to fopen as it is, without confinedHostPath, and the stream is for reading
    // only.
    if (!handle)
        return ResultOpenFailed;
    *handle = hostPath ? std::fopen(hostPath, "rb") : nullptr;
    if (!*handle)
        return ResultOpenFailed;
    qDebug("Opened outside file (read): %s", hostPath);
    return ResultOk;
}

bool outsidePathEntry(const char* hostPath, const char* folder, String* name)
{
    char file[PATH_MAX];
    char inside[PATH_MAX];
    const std::string relative = hostRelativePath(folder);
    // realpath removes links and dot entries from both paths, so they can then be compared as
    // plain text. Both must exist, or the answer is false.
    if (!hostPath || !name || isRefusedPath(folder) || !staysInsideCurrentFolder(relative) ||
        !realpath(hostPath, file) || !realpath(relative.c_str(), inside))
        return false;
    const size_t length = std::strlen(inside);
    const char* entry = file + length + 1;
    // With the folder "/w/logs" (7 bytes), "/w/logs/a.txt" gives "a.txt". "/w/logs2/a.txt" fails
    // because byte 7 is not a slash, and "/w/logs/x/a.txt" because the rest holds another one.
    // entry may point past the end of a shorter path, so it is read only after the first two
    // tests.
    if (std::strncmp(file, inside, length) != 0 || file[length] != '/' || !*entry ||
        std::strchr(entry, '/'))
        return false;
    return name->assign(entry) == 0;
}

int fileClose(FileHandle* handle)
{
    if (!handle || !*handle)
        return ResultOk;
    // fclose gives up the stream even when it fails, so the handle is cleared either way. Buffered
    // data may be written only now, which is why closing can report a failure. The hook also runs
    // for streams that were only read.
    const bool flushed = std::fclose(*handle) == 0;
    *handle = nullptr;
    qDebug("File closed");
    return changed(flushed ? ResultOk : ResultDeviceFailure);
}

int fileSync(FileHandle* handle)
{
    if (!handle || !*handle)
        return ResultDeviceFailure;
    // The order matters: fflush hands the stream's buffer to the system, and fsync then asks for
    // it to be put on the device. fileFlush does only the first half.
    return changed(std::fflush(*handle) == 0 && fsync(fileno(*handle)) == 0 ? ResultOk
                                                                            : ResultDeviceFailure);
}

int fileFlush(FileHandle* handle)
{
    if (!handle || !*handle)
        return ResultDeviceFailure;
    return changed(std::fflush(*handle) == 0 ? ResultOk : ResultDeviceFailure);
}

int fileRead(void* buffer, uint32_t length, FileHandle* handle, uint32_t* count)
{
    uint32_t read = 0;
    int result = ResultFileCorrupted;
    if (handle && *handle) {
        read = static_cast<uint32_t>(std::fread(buffer, 1, length, *handle));
        // A short read at the end of the file is a success: asking for 100 bytes with 40 left
        // gives ResultOk and a count of 40. Callers that need the full length must compare the
        // count.
        result = read == length || !std::ferror(*handle) ? ResultOk : ResultFileCorrupted;
        // Clears the error, so that a later read is judged on its own.
        if (result != ResultOk)
            std::clearerr(*handle);
    }
    if (count)
        *count = read;
    return result;
}

int fileWrite(const void* data, uint32_t length, FileHandle* handle)
{
    if (!handle || !*handle)
        return ResultDeviceFailure;
    if (length == 0)
        return ResultOk;
    // Success can mean that the data is only buffered; a full disk may show up later in fileFlush,
    // fileSync or fileClose.
    return changed(std::fwrite(data, 1, length, *handle) == length ? ResultOk
                                                                   : ResultDeviceFailure);
}

int fileSeek(uint32_t offset, FileHandle* handle)
{
    if (!handle || !*handle)
        return ResultFileCorrupted;
    // A position beyond the end is accepted. A successful seek also clears the end-of-file mark
    // that fileEof reports.
    return std::fseek(*handle, static_cast<long>(offset), SEEK_SET) == 0 ? ResultOk
                                                                         : ResultFileCorrupted;
}

uint32_t fileSize(FileHandle* handle)
{
    if (!handle || !*handle)
        return 0;
    // The size is found by seeking to the end and back, so the caller's position is kept but the
    // end-of-file mark is cleared. A result of 0 means an empty file or a failure.
    const long position = std::ftell(*handle);
    if (position < 0 || std::fseek(*handle, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(*handle);
    std::fseek(*handle, position, SEEK_SET);
    if (end < 0)
        return 0;
    return end > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
}

uint32_t fileTell(FileHandle* handle)
{
    if (!handle || !*handle)
        return 0;
    const long position = std::ftell(*handle);
    // A position that does not fit 32 bits gives 0, unlike fileSize, which answers with the
    // largest value.
    return position < 0 || position > 0xFFFFFFFF ? 0 : static_cast<uint32_t>(position);
}

bool fileEof(FileHandle* handle)
{
    // The mark is set only once a read has tried to go past the end; reading exactly the remaining
    // bytes leaves it false. A closed handle counts as at the end, so read loops stop.
    return !handle || !*handle || std::feof(*handle) != 0;
}

// --- Names and folders ----------------------------------------------------------------------

int fileDelete(const char* path)
{
    std::string host;
    if (!confinedHostPath(path, Lookup::Existing, "delete", &host) || host.empty()) {
        errno = EACCES;
        return ResultDeviceFailure;
    }
    // Called before the disk is touched, as in fileRename and dirRemove.
    forgetFolderListing();
    const bool folderOnly = namesFolderOnly(path);
    const bool deleted = onEntry(host, [folderOnly](int folder, const char* name) {
        if (folderOnly)
            return unlinkat(folder, name, AT_REMOVEDIR) == 0;
        // Unlinking a folder fails with EISDIR or EPERM depending on the system, and the second
        // call then removes it if it is empty. A path that names only a folder skips the first
        // attempt, so it cannot delete a file.
        return unlinkat(folder, name, 0) == 0 ||
               ((errno == EISDIR || errno == EPERM) && unlinkat(folder, name, AT_REMOVEDIR) == 0);
    });
    return changed(deleted ? ResultOk : ResultDeviceFailure);
}

int fileRename(const char* oldPath, const char* newPath)
{
    std::string from;
    std::string to;
    // The old name is found ignoring case, but the new one is used as given, which allows a rename
    // that changes only the case.
    if (!confinedHostPath(oldPath, Lookup::Existing, "rename", &from) ||
        !confinedHostPath(newPath, Lookup::New, "rename", &to) || from.empty() || to.empty()) {
        errno = EACCES;
        return ResultDeviceFailure;
    }
    forgetFolderListing();
    const bool folderOnly = namesFolderOnly(oldPath) || namesFolderOnly(newPath);
    const bool renamed = onEntry(from, [&to, folderOnly](int fromFolder, const char* fromName) {
        // A link to a folder does not count as a folder here, so it fails with ENOTDIR as a plain
        // file does.
        if (folderOnly && !isFolderAt(fromFolder, fromName)) {
            errno = ENOTDIR;
            return false;
        }
        // The calls are nested so that both folder descriptors are open when renameat runs. An
        // existing file under the new name is replaced.
        return onEntry(to, [fromFolder, fromName](int toFolder, const char* toName) {
            return renameat(fromFolder, fromName, toFolder, toName) == 0;
        });
    });
    return changed(renamed ? ResultOk : ResultDeviceFailure);
}

int dirMake(const char* path)
{
    std::string host;
    if (!confinedHostPath(path, Lookup::New, "make folder", &host) || host.empty())
        return ResultOk;
    std::string existing;
    struct stat status;
    // A folder whose name differs only in case counts as present, so "LOGS" is not made beside
    // "logs". stat follows links, so a link to a folder counts too.
    if (resolveCaseInsensitive(host, true, &existing) && stat(existing.c_str(), &status) == 0 &&
        S_ISDIR(status.st_mode))
        return ResultOk;
    // The outcome only decides whether the hook runs; dirMake returns ResultOk in every case, even
    // for a refused path.
    changed(onEntry(host, makeFolderAt) ? ResultOk : ResultDeviceFailure);
    return ResultOk;
}

int folderCreate(const char* path)
{
    std::string host;
    if (!confinedHostPath(path, Lookup::New, "make folder", &host) || host.empty()) {
        errno = EACCES;
        return ResultDeviceFailure;
    }
    // Unlike dirMake, this reports a name that is already taken as a failure.
    const bool made = onEntry(host, makeFolderAt);
    return changed(made ? ResultOk : ResultDeviceFailure);
}

int makePath(const char* path, bool lastIsFile)
{
    if (!path)
        return ResultOk;
    const size_t length = std::strlen(path);
    if (length > MakePathLimit)
        return ResultDeviceFailure;
    char buffer[MakePathLimit + 1];
    std::memcpy(buffer, path, length + 1);

    char* start = buffer;
    // One leading "." or ".." is cut off, not followed: "../a/b" is handled as "a/b" in the
    // working folder. A name such as "..a" stays whole, since a slash or the end must come next.
    for (const char* dots : {"..", "."}) {
        const size_t dotCount = std::strlen(dots);
        if (std::strncmp(start, dots, dotCount) == 0 &&
            (start[dotCount] == '/' || start[dotCount] == '\0')) {
            start += dotCount;
            break;
        }
    }
    if (*start == '/')
        ++start;
    size_t remaining = std::strlen(start);
    // Without this, "a/b/" with lastIsFile set would make "a/b" as well, although its last name
    // stands for the file.
    if (remaining > 0 && start[remaining - 1] == '/')
        start[--remaining] = '\0';
    std::string host;
    // The whole path is checked before the first folder is made, so a refused path leaves no
    // partial chain behind.
    if (!confinedHostPath(start, Lookup::New, "make folder", &host, path))
        return ResultDeviceFailure;

    // Each slash is briefly replaced by a terminator, so "a/b/c.txt" calls dirMake with "a" and
    // then "a/b". Starting at 1 avoids an empty name when a slash comes first.
    for (size_t i = 1; i < remaining; ++i) {
        if (start[i] != '/')
            continue;
        start[i] = '\0';
        dirMake(start);
        start[i] = '/';
    }
    if (!lastIsFile && remaining > 0)
        dirMake(start);
    // dirMake hides its failures, so this result does not prove that the folders exist.
    return ResultOk;
}

int dirRemove(const char* path)
{
    std::string host;
    if (!confinedHostPath(path, Lookup::Existing, "remove folder", &host))
        return ResultOpenFailed;
    struct stat status;
    if (host.empty() || lstat(host.c_str(), &status) != 0)
        return ResultOpenFailed;
    // A link is exempt from the limit because it is only unlinked and nothing below it is visited.
    if (host.size() >= RemovePathLimit && !S_ISLNK(status.st_mode))
        return ResultDeviceFailure;
    forgetFolderListing();
    // Stays as the answer when onEntry cannot reach the folder. Otherwise the lambda stores the
    // real result here, and its own return value is not used.
    int result = ResultOpenFailed;
    onEntry(host, [&result, &host, &status](int folder, const char* name) {
        if (S_ISLNK(status.st_mode))
            result = unlinkat(folder, name, 0) == 0 ? ResultOk : ResultDeviceFailure;
        else
            result = removeTreeAt(folder, name, host.size());
        return true;
    });
    return changed(result);
}

bool isRefusedPath(const char* path)
{
    // This is only the first test of confinedHostPath, so a path accepted here can still be
    // refused there.
    return !isWorkingFolderPath(path);
}

int dirOpen(const char* path, DirHandle* handle)
{
    if (!handle)
        return ResultOpenFailed;
    *handle = nullptr;
    std::string host;
    // A null path lists the working folder. An empty host path is therefore allowed here, unlike
    // in the file functions.
    if (!confinedHostPath(path ? path : "", Lookup::Existing, "list", &host))
        return ResultOpenFailed;
    const int folder = openBeneath(host, O_RDONLY | O_DIRECTORY);
    *handle = folder >= 0 ? fdopendir(folder) : nullptr;
    // The listing owns the descriptor once fdopendir succeeds; only a failed call leaves it to be
    // closed here.
    if (!*handle && folder >= 0)
        close(folder);
    return *handle ? ResultOk : ResultOpenFailed;
}

int dirRead(const char* folderPath, DirHandle* handle, FileInfo* info)
{
    if (!handle || !*handle || !info)
        return ResultOpenFailed;
    std::string folder;
    // readdir gives only names, so the status is looked up through folderPath, which must be the
    // path the handle was opened with.
    if (!confinedHostPath(folderPath ? folderPath : "", Lookup::Existing, "list", &folder))
        return ResultOpenFailed;
    // A name the String cannot hold could never be opened by the firmware,
    // nor the working folder's lock file.
    const auto unreachable = [folderPath](const dirent* entry) {
        return std::strlen(entry->d_name) > String::MaxLength ||
               reachesFolderLock(
                   (std::string(folderPath ? folderPath : "") + '/' + entry->d_name).c_str());
    };
    const dirent* entry = readdir(*handle);
    while (entry && unreachable(entry))
        entry = readdir(*handle);
    // The end of the listing and a failure give the same result code, so a caller cannot tell them
    // apart by it.
    if (!entry)
        return ResultOpenFailed;
    info->name.clear();
    if (info->name.assign(entry->d_name) != 0)
        return ResultOpenFailed;

    std::string entryPath = joinHostPath(folder, entry->d_name);
    struct stat status;
    if (!examineEntry(entryPath, &status)) {
        if (!resolveCaseInsensitive(entryPath, true, &entryPath) ||
            !examineEntry(entryPath, &status))
            return ResultOpenFailed;
    }
    fillInfo(status, info);
    return ResultOk;
}

int dirClose(DirHandle* handle)
{
    if (handle && *handle) {
        closedir(*handle);
        *handle = nullptr;
    }
    return ResultOk;
}

int fileStat(const char* path, FileInfo* info)
{
    std::string host;
    struct stat status;
    // Returns 1 when found and 0 when not, instead of a result code. info may be null for a plain
    // existence test, and its name is not filled in.
    if (!confinedHostPath(path, Lookup::Existing, "stat", &host) || host.empty() ||
        stat(host.c_str(), &status) != 0)
        return 0;
    if (info)
        fillInfo(status, info);
    return 1;
}

bool fileExistsAsNamed(const char* path)
{
    std::string host;
    struct stat status;
    // Lookup::New keeps the last name's case, so on a case-sensitive host "A.TXT" is not found
    // when only "a.txt" exists, while fileStat would find it.
    return confinedHostPath(path, Lookup::New, "stat", &host) && !host.empty() &&
           stat(host.c_str(), &status) == 0;
}

int fileSetAttributes(const char*, uint8_t)
{
    // Nothing is stored; success is reported for any path.
    return ResultOk;
}

const char* fileExtension(const char* name)
{
    if (!name)
        return "";
    // The last dot in the whole text counts: "a.tar.gz" gives "gz", "a." an empty text, and
    // "v1.2/file" gives "2/file". The result points into name and lives only as long as it does.
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : "";
}

bool isAudioFileName(const char* name)
{
    const char* extension = fileExtension(name);
    // The comparison is case-sensitive, so "song.wav" is not matched.
    return std::strcmp(extension, "WAV") == 0 || std::strcmp(extension, "MP3") == 0;
}

uint16_t packFatDate(int year, int month, int day)
{
    // Nothing is range-checked, so the caller must keep the year within 1980 to 2107, as
    // packedDateOf does. 2012-03-01 gives 32 * 512 + 3 * 32 + 1 = 16481.
    return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}

// Undoes packFatDate: 16481 gives 2012, 3, 1. A packed 0 gives 1980 with month 0 and day 0, which
// is no calendar date.
void unpackFatDate(uint16_t packed, int* year, int* month, int* day)
{
    *year = packed / 512 + 1980;
    *month = (packed >> 5) & 0x0F;
    *day = packed & 0x1F;
}

void setFileChangeHook(FileChangeHook hook)
{
    // Replaces the earlier hook; null switches the notifications off.
    changeHook = hook;
}
