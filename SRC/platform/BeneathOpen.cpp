/*
 * Resolves paths in user space so that each step, links included, is checked against the working
 * folder. The components wait in a queue while a FolderChain holds a descriptor for each folder
 * entered. walkFolders takes components from the front and enters folders, and followLink puts a
 * link's target back at the front, so targets go through the same checks as the path itself.
 * openBeneath then opens the last component, while openParentBeneath hands it back unopened with
 * its folder. Failures are reported through errno, so it is saved around calls that may change it.
 */
#include "platform/BeneathOpen.h"

#include "platform/HostPath.h"
#include "platform/PathConfine.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counted over the whole resolution of a path, not per component. A link that points to itself is
// followed 40 times and fails with ELOOP on the next.
constexpr int MaxLinksFollowed = 40;

// Descriptors of the folders walked so far, the working folder first;
// closes them all when it goes.
class FolderChain
{
public:
    // The chain owns its descriptors; a copy would close the same numbers a second time, possibly
    // after they were reused for other files.
    FolderChain() = default;
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;
    ~FolderChain()
    {
        for (int folder : folders)
            close(folder);
    }
    bool start()
    {
        // O_PATH is enough for a base of openat and fstatat, and it doesn't need read permission
        // on the folder. Holding the descriptor also keeps the walk in this folder if the current
        // folder changes meanwhile.
        const int root = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
            return false;
        folders.push_back(root);
        return true;
    }
    int top() const { return folders.back(); }
    void push(int folder) { folders.push_back(folder); }
    // "..": false when it would leave the working folder.
    bool pop()
    {
        // The first descriptor is the working folder and stays, which is what stops a path like
        // "a/../../b" at its second "..".
        if (folders.size() < 2)
            return false;
        close(folders.back());
        folders.pop_back();
        return true;
    }
    void backToRoot()
    {
        while (pop()) {
        }
    }
    // Hands the innermost descriptor to the caller.
    int release()
    {
        // Ownership passes to the caller, who must close it; the chain closes the rest when it
        // goes. After releasing the working folder's descriptor the chain is empty and top must
        // not be called.
        const int folder = folders.back();
        folders.pop_back();
        return folder;
    }

private:
    std::vector<int> folders;
};

// Puts the path's parts ahead of those still waiting, in their own order: with "z" left to walk
// and a target of "x/y" the queue becomes x, y, z.
void prependComponents(const std::string& path, std::deque<std::string>* components)
{
    const std::vector<std::string> parts = walkedComponents(path);
    components->insert(components->begin(), parts.begin(), parts.end());
}

// Reads the link `name` in `folder` and puts its target's components in
// front; an absolute target must lie in the working folder's real path and
// restarts the walk there. False (errno set) otherwise.
bool followLink(FolderChain* chain, const std::string& name, int* linksFollowed,
                std::deque<std::string>* components)
{
    if (++*linksFollowed > MaxLinksFollowed) {
        errno = ELOOP;
        return false;
    }
    char target[PATH_MAX];
    // readlinkat writes no terminating zero, so the text is built from the returned length.
    const ssize_t length = readlinkat(chain->top(), name.c_str(), target, sizeof target - 1);
    if (length < 0)
        return false;
    std::string text(target, static_cast<size_t>(length));
    if (!text.empty() && text[0] == '/') {
        char root[PATH_MAX];
        if (!getcwd(root, sizeof root))
            return false;
        // For a working folder of "/" the prefix is empty, so that the test below looks for "/"
        // and not "//".
        const std::string prefix = std::string(root) == "/" ? "" : std::string(root);
        // The comparison includes the slash after the prefix. With a working folder of /data/app,
        // a target of /data/app/img passes, but /data/apple is refused even though it starts with
        // the same letters. The folder itself is allowed too and leaves an empty text.
        if (text != prefix && text.compare(0, prefix.size() + 1, prefix + "/") != 0) {
            errno = EXDEV;
            return false;
        }
        text = text.substr(prefix.size());
        // What remains is relative to the working folder, so the walk starts over there. A
        // relative target keeps the chain as it is, since it counts from the folder holding the
        // link. A ".." in either kind of target is checked when the walk reaches it.
        chain->backToRoot();
    }
    prependComponents(text, components);
    return true;
}

// Looks at the entry itself, not at what it points to. It answers false when the entry can't be
// examined and may overwrite errno, so callers save the error they want to report first.
bool isLink(int folder, const std::string& name)
{
    struct stat status;
    return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

// Walks every component but the last; leaves it in *last (empty for the
// working folder itself).
bool walkFolders(FolderChain* chain, std::deque<std::string>* components, int* linksFollowed,
                 std::string* last)
{
    last->clear();
    while (!components->empty()) {
        const std::string name = components->front();
        components->pop_front();
        // Handled by dropping the innermost descriptor instead of opening "..", so a folder moved
        // elsewhere during the walk can't lead to a different parent. When ".." comes last, as in
        // "a/b/..", the walk ends with an empty name and a on top of the chain.
        if (name == "..") {
            if (!chain->pop()) {
                errno = EXDEV;
                return false;
            }
            continue;
        }
        // The last component is not opened here, because it may not exist yet or may be a link
        // that the caller wants to handle itself.
        if (components->empty()) {
            *last = name;
            return true;
        }
        // With O_NOFOLLOW and O_DIRECTORY a link fails to open instead of being followed by the
        // kernel, so it reaches the checks in followLink.
        const int next =
            openat(chain->top(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC | O_DIRECTORY);
        if (next >= 0) {
            chain->push(next);
            continue;
        }
        // isLink makes a system call of its own, and the caller should see why the folder didn't
        // open.
        const int failure = errno;
        if (!isLink(chain->top(), name)) {
            errno = failure;
            return false;
        }
        // The link's target now stands at the front of the queue and the loop goes on with it.
        if (!followLink(chain, name, linksFollowed, components))
            return false;
    }
    return true;
}

// Opens `name` in the open folder; a file it may make joins the kept folder
// entries.
int openInFolder(int folder, const std::string& name, int flags, int mode)
{
    if (!(flags & O_CREAT))
        return openat(folder, name.c_str(), flags, mode);
    // Created before the file is made and told the name once the open has succeeded. A file that
    // was already there is reported in the same way, as the open doesn't tell the two apart.
    const FolderListingUpdate update(folder);
    const int opened = openat(folder, name.c_str(), flags, mode);
    if (opened >= 0)
        update.made(name.c_str());
    return opened;
}

} // namespace

int openBeneath(const std::string& path, int flags, int mode)
{
    if (namesFolderOnly(path.c_str())) {
        if (flags & O_CREAT) {
            errno = EISDIR;
            return -1;
        }
        // Makes the kernel refuse anything but a folder, so a path such as "file.txt/" fails.
        flags |= O_DIRECTORY;
    }
    FolderChain chain;
    if (!chain.start())
        return -1;
    std::deque<std::string> components;
    prependComponents(path, &components);
    int linksFollowed = 0;
    std::string last;
    // Each pass ends at a last component. If that turns out to be a link, its target refills the
    // queue and another pass starts from where the chain stands; otherwise the function returns.
    while (walkFolders(&chain, &components, &linksFollowed, &last)) {
        // The path ended in a folder already on the chain. It is opened anew because the chain's
        // own descriptor is an O_PATH one, which can't be read from. O_CREAT and O_TRUNC are taken
        // out, as they make no sense for a folder that exists.
        if (last.empty())
            return openat(chain.top(), ".", (flags & ~(O_CREAT | O_TRUNC)) | O_CLOEXEC);
        const int opened = openInFolder(chain.top(), last, flags | O_NOFOLLOW | O_CLOEXEC, mode);
        const int failure = errno;
        if (opened >= 0) {
            struct stat status;
            // With O_PATH, O_NOFOLLOW doesn't make the open fail on a link but gives a descriptor
            // of the link itself. In that case the type is checked, and a link is closed and
            // followed like one that failed to open.
            if (!(flags & O_PATH) || fstat(opened, &status) != 0 || !S_ISLNK(status.st_mode))
                return opened;
            close(opened);
        } else if (!isLink(chain.top(), last)) {
            // Brings back the error of the open, which isLink may have replaced.
            errno = failure;
            return -1;
        }
        // Also reached with O_CREAT: a link to a file that doesn't exist yet leads to that file
        // being made, provided the target lies beneath the working folder.
        if (!followLink(&chain, last, &linksFollowed, &components))
            return -1;
    }
    return -1;
}

// Links in the folders on the way are followed, but the last component is left as it is, so
// removing or renaming it acts on a link and not on its target. On success the caller owns the
// folder descriptor and must close it.
bool openParentBeneath(const std::string& path, int* folder, std::string* name)
{
    FolderChain chain;
    if (!chain.start())
        return false;
    std::deque<std::string> components;
    prependComponents(path, &components);
    int linksFollowed = 0;
    if (!walkFolders(&chain, &components, &linksFollowed, name))
        return false;
    // Happens for the working folder itself and for a path that ends in "..", neither of which
    // names an entry in a folder.
    if (name->empty()) {
        errno = EINVAL;
        return false;
    }
    *folder = chain.release();
    return true;
}
