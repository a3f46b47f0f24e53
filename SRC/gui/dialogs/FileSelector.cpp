/*
 * Lists one folder in pages and leaves the chosen path in the caller's string. pathStack holds the
 * folder's components; navigate changes it and joinPath rewrites *target from it, so the target
 * doubles as the working folder while the form is open and counts as a choice only when the result
 * is 1. After a move the order is navigate, scan, buildPage: scan reads the folder named by
 * *target, and buildPage turns a page of entries into rows. `remembered` carries the name to focus
 * from one listing to the next.
 */
#include "gui/dialogs/FileSelector.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/dialogs/PagedListRows.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "model/files/UserFileChanges.h"
#include "platform/Locale.h"
#include "platform/PathConfine.h"

#include <QDebug>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace {

constexpr int FailureToastSeconds = 2;
constexpr int SoftKeyDelete = 3;
constexpr int SoftKeyOk = 4;
constexpr uint8_t HiddenOrSystem = 0x02 | 0x04;
constexpr int16_t IconColumn = 30;
constexpr uint8_t EntryPadding = 10;

constexpr const char* NoneName = "...";
constexpr const char* UpName = "..";

// Case is ignored, but a folder and a file with the same name stay distinct. Size or date play no
// part.
bool sameEntry(const FileEntry& a, const FileEntry& b)
{
    return a.isFolder() == b.isFolder() && strcasecmp(a.name, b.name) == 0;
}

// The names a listing leaves out because they do not fit a FileEntry, for
// one log line; names past the line's room are only counted.
class LeftOutNames
{
public:
    void add(const char* name)
    {
        ++count_;
        const size_t length = std::strlen(name);
        // The 2 covers the separator, and the strict limit keeps a byte for the terminator: with
        // 500 bytes used, a 10-byte name reaches 512 and is only counted.
        if (used_ + length + 2 >= sizeof text_) {
            ++unnamed_;
            return;
        }
        if (used_ > 0) {
            text_[used_++] = ',';
            text_[used_++] = ' ';
        }
        // Copies the terminator too, but used_ leaves it out, so the next name overwrites it.
        std::memcpy(text_ + used_, name, length + 1);
        used_ += length;
    }
    void log(const char* folder) const
    {
        if (count_ == 0)
            return;
        qDebug("File selector %s: %d left out, names longer than %d bytes: %s%s", folder, count_,
               FileEntry::NameCapacity - 1, text_, unnamed_ > 0 ? " and more" : "");
    }

private:
    static constexpr size_t TextSize = 512;
    char text_[TextSize] = {};
    size_t used_ = 0;
    int count_ = 0;
    int unnamed_ = 0;
};

} // namespace

// --- FileEntry ---

void FileEntry::setName(const char* text)
{
    std::strncpy(name, text ? text : "", NameCapacity - 1);
    // strncpy writes no terminator when the text fills the space.
    name[NameCapacity - 1] = 0;
}

// Sorts None first, then folders, then files, by name without regard to case. Code elsewhere
// depends on None being entry 0: makeEntryRow and openEntry recognise it by its index alone.
int FileEntryOrder::compare(const FileEntry& a, const FileEntry& b)
{
    // Listed names never begin with '.', so "..." with 0 is only None.
    auto isNone = [](const FileEntry& e) { return e.value == 0 && !std::strcmp(e.name, NoneName); };
    if (isNone(a) != isNone(b))
        return isNone(a) ? -1 : 1;
    if (a.isFolder() != b.isFolder())
        return a.isFolder() ? -1 : 1;
    return strcasecmp(a.name, b.name);
}

// --- FileSelector ---

FileSelector::FileSelector(String* targetPath, const char* extensionList, bool allowDelete,
                           bool hideExtensions, bool showDate, bool browseFolders)
    : target(targetPath)
{
    options = static_cast<uint8_t>((allowDelete ? AllowDelete : 0) |
                                   (hideExtensions ? HideExtensions : 0) |
                                   (showDate ? ShowDate : 0) | (browseFolders ? BrowseFolders : 0));
    // Must come before scan(), which filters files by these names.
    parseExtensions(extensionList);
    if (target) {
        // The given path is split and joined again, which normalizes it: "/a//b/" becomes "a/b". A
        // file name at its end is pushed like a folder; scan() sorts that out.
        pushStartPath(target->c_str());
        joinPath();
    } else
        screenManager().closeForm();

    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::Back));
    softKeys[SoftKeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    if (allowDelete)
        softKeys[SoftKeyDelete].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    paged_list::styleAsFilePopup(*this);

    // Without a target there is no folder to read, and the form has already been asked to close.
    if (target) {
        scan(false);
        buildPage();
    }
    updateDeleteKey();
}

FileSelector::~FileSelector() = default;

// Converts the list to upper-case names, each ended by a zero: "wav,mp3" is stored as WAV, 0, MP3,
// 0 and counts as two. Any character other than a letter or digit separates names. A null list
// adds none.
void FileSelector::parseExtensions(const char* list)
{
    if (!list)
        return;
    int i = 0;
    for (; i < ExtensionCapacity; ++i) {
        const char c = list[i];
        if (c == 0) {
            extensions[i] = 0;
            ++extensionNames;
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            extensions[i] = c;
        else if (std::islower(static_cast<unsigned char>(c)))
            extensions[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else {
            extensions[i] = 0;
            ++extensionNames;
        }
    }
    // Reached when the list fills the array: the last character gives way to the terminator, which
    // shortens the last name.
    extensions[ExtensionCapacity - 1] = 0;
    ++extensionNames;
}

// Steps over n terminated names: for WAV, MP3 and n = 1 the offset is 3 + 1 = 4. Running past the
// array answers an empty string.
const char* FileSelector::extensionName(int n) const
{
    int at = 0;
    for (int i = 0; i < n; ++i) {
        at += static_cast<int>(std::strlen(extensions + at)) + 1;
        if (at >= ExtensionCapacity)
            return "";
    }
    return extensions + at;
}

bool FileSelector::acceptsName(const char* name) const
{
    // No list, or one that starts with an empty name, means no filter.
    if (extensionNames == 0 || extensions[0] == 0)
        return true;
    const char* extension = fileExtension(name);
    for (int n = 0; n < extensionNames; ++n) {
        if (!strcasecmp(extension, extensionName(n)))
            return true;
    }
    return false;
}

void FileSelector::pushStartPath(const char* path)
{
    const char* at = path;
    while (*at) {
        const char* end = std::strchr(at, '/');
        const size_t length = end ? static_cast<size_t>(end - at) : std::strlen(at);
        if (length > 0) {
            // One byte larger than the longest copy and zeroed, so the component is terminated
            // even when it is cut.
            char component[String::MaxCapacity + 1] = {};
            std::memcpy(component, at, std::min<size_t>(length, String::MaxCapacity));
            pushComponent(component);
        }
        // Skips the component and then one slash; a doubled slash gives a component of length 0,
        // which is not pushed.
        at += length;
        if (*at == '/')
            ++at;
    }
}

// Answers false when the name is refused or the stack cannot take it; the stack is then unchanged.
bool FileSelector::pushComponent(const char* name)
{
    if (isRefusedPath(name))
        return false;
    FileEntry folder;
    folder.setName(name);
    folder.value = FileEntry::Folder;
    return pathStack.append(folder) == 0;
}

// Writes no leading slash, and the top folder becomes an empty string, which openFolder turns into
// "/".
void FileSelector::joinPath()
{
    target->clear();
    for (uint16_t i = 0; i < pathStack.count(); ++i) {
        if (i > 0)
            target->append('/');
        target->append(pathStack[i].name);
    }
}

// Takes commands as well as names. ".." and "..." drop the last component, "/" goes to the top,
// "." only rewrites the target from the stack, and any other name is appended as the chosen file.
// From music/rock, ".." gives "music" and remembers the folder rock, while "a.wav" gives
// "music/rock/a.wav" and leaves the stack alone.
void FileSelector::navigate(const char* name)
{
    if (!target)
        return;
    const bool up = !std::strcmp(name, "..");
    if (up || !std::strcmp(name, "...")) {
        if (pathStack.isEmpty()) {
            remembered = FileEntry();
        } else {
            remembered = pathStack[pathStack.count() - 1];
            remembered.value = up ? FileEntry::Folder : 1; // "..." looks among the files
            pathStack.removeAt(pathStack.count() - 1);
        }
    } else if (!std::strcmp(name, "/")) {
        pathStack.clear();
        remembered.value = FileEntry::Folder;
    } else if (!std::strcmp(name, ".")) {
        remembered = FileEntry();
    } else {
        // Rebuilding first removes the "/" that openFolder may have put into an empty target, so a
        // file in the top folder becomes "a.wav" and not "/a.wav".
        joinPath();
        if (!pathStack.isEmpty())
            target->append('/');
        target->append(name);
        remembered.setName(name);
        // Any value other than Folder marks the remembered entry as a file for sameEntry; the
        // number itself is not compared.
        remembered.value = 1;
        return;
    }
    joinPath();
}

// Changes an empty target to "/", since the top folder needs a path to be opened. The next
// joinPath undoes this.
bool FileSelector::openFolder(DirHandle& folder)
{
    if (target->isEmpty())
        target->append('/');
    return dirOpen(target->c_str(), &folder) == 0;
}

void FileSelector::scan(bool keepPage)
{
    entries.clear();
    FileEntry none;
    none.setName(NoneName);
    // Added before the folder is opened, so the list has a None entry even if reading fails.
    entries.append(none);

    DirHandle folder = nullptr;
    bool open = openFolder(folder);
    // The start path usually ends in a file name, which cannot be opened as a folder. For
    // "music/a.wav", "..." drops a.wav, remembers it as a file and opens music, so the listing
    // starts on that file. If that fails as well, the top folder is tried.
    if (!open && hasOption(BrowseFolders)) {
        navigate("...");
        open = openFolder(folder);
        if (!open) {
            navigate("/");
            open = openFolder(folder);
        }
    }
    // Tested after the attempts above, because they may have emptied the stack.
    if (!pathStack.isEmpty()) {
        FileEntry up;
        up.setName(UpName);
        up.value = FileEntry::Folder;
        entries.append(up);
    }
    if (open) {
        const String folderPath(*target);
        LeftOutNames tooLong;
        FileInfo info;
        // MaxEntries includes None and "..". A read error or an empty name ends the listing.
        while (entries.count() < MaxEntries && dirRead(folderPath.c_str(), &folder, &info) == 0 &&
               !info.name.isEmpty()) {
            const char* name = info.name.c_str();
            // Leaving out names that begin with a dot keeps "." and ".." of the file system away
            // from the selector's own "..." and ".." entries.
            if ((info.attributes & HiddenOrSystem) || name[0] == '.' || isRefusedPath(name))
                continue;
            const bool isFolder = (info.attributes & FileAttributeFolder) != 0;
            // Folders depend on the browse option alone; the extension filter applies to files.
            if (isFolder ? !hasOption(BrowseFolders) : !acceptsName(name))
                continue;
            // Left out rather than cut, because a shortened name would no longer lead to the file.
            // A length equal to NameCapacity is too long already, as the terminator needs a byte.
            if (info.name.length() >= FileEntry::NameCapacity) {
                tooLong.add(name);
                continue;
            }
            FileEntry entry;
            entry.setName(name);
            if (isFolder) {
                entry.value = FileEntry::Folder;
            } else {
                // Sizes beyond the int32 range must not read as a folder.
                entry.value = hasOption(ShowDate)
                                  ? info.date
                                  : static_cast<int32_t>(std::min<uint32_t>(info.size, INT32_MAX));
            }
            entries.append(entry);
        }
        dirClose(&folder);
        tooLong.log(folderPath.c_str());
    }
    // Needed before the page search below, which turns an index in the sorted list into a page.
    entries.sort();

    // After a deletion the page stays where deleteEntry put it.
    if (keepPage)
        return;
    page = 0;
    if (remembered.isEmpty())
        return;
    for (uint16_t i = 0; i < entries.count(); ++i) {
        if (sameEntry(entries[i], remembered)) {
            // Integer division rounds down to a page start: with 20 rows a page, index 47 gives
            // 40. A name that is not found leaves page 0.
            page = static_cast<int16_t>(i / PageSize * PageSize);
            return;
        }
    }
}

// `row` counts from 1 because row 0 is Back; the label arrays count from 0. The None row leaves
// its label slots null.
Row* FileSelector::makeEntryRow(int index, int row)
{
    if (index == 0)
        return paged_list::makeNoneRow(fontForRole(0));
    const FileEntry& entry = entries[static_cast<uint16_t>(index)];
    char shown[FileEntry::NameCapacity];
    // Works on a copy: the entry keeps its full name, which opening and deleting need.
    std::memcpy(shown, entry.name, sizeof shown);
    if (hasOption(HideExtensions)) {
        if (char* dot = std::strrchr(shown, '.'))
            *dot = 0;
    }
    auto* name = new Lbel(shown, 0, EntryPadding, fontForRole(0));
    name->flags |= FlagStretch;
    String info;
    // Folders keep an empty right-hand label, as their value is a marker and not a size or date.
    if (!entry.isFolder()) {
        if (hasOption(ShowDate)) {
            int year = 0, month = 0, day = 0;
            // With ShowDate the value is a packed FAT date, which fits in 16 bits.
            unpackFatDate(static_cast<uint16_t>(entry.value), &year, &month, &day);
            info.appendFixed(year, 0, 4, '.', true);
            info.append('/');
            info.appendFixed(month, 0, 2, '.', true);
            info.append('/');
            info.appendFixed(day, 0, 2, '.', true);
        } else {
            appendByteSize(info, static_cast<uint64_t>(entry.value));
        }
    }
    auto* size = new Lbel(info.c_str(), 1, EntryPadding, fontForRole(0));
    auto* line = new Row;
    line->addChild(
        paged_list::makeIconMark(entry.isFolder() ? BuiltinIcon::Folder : BuiltinIcon::File),
        IconColumn);
    line->addChild(name);
    line->addChild(size);
    nameLabels[row - 1] = name;
    infoLabels[row - 1] = size;
    return line;
}

void FileSelector::buildPage()
{
    clear();
    // clear() takes away the rows that these labels belong to, so the old pointers must not
    // survive it.
    std::fill(std::begin(nameLabels), std::end(nameLabels), nullptr);
    std::fill(std::begin(infoLabels), std::end(infoLabels), nullptr);

    Row* previous = paged_list::makeBackRow();
    addChild(previous);
    if (page < 1)
        previous->setVisible(false);

    // Stays 0 when the remembered entry is not on this page; the focus search then starts at the
    // Back row.
    int noted = 0;
    int row = 1;
    for (int index = page; index < page + PageSize && index < entries.count(); ++index, ++row) {
        addChild(makeEntryRow(index, row));
        if (!remembered.isEmpty() && sameEntry(entries[static_cast<uint16_t>(index)], remembered))
            noted = row;
    }

    Row* next = paged_list::makeNextRow();
    addChild(next);
    if (page + PageSize >= entries.count())
        next->setVisible(false);

    focusRowFrom(noted, true);
}

void FileSelector::focusRowFrom(int from, bool forwards)
{
    findChild(from, forwards ? childCount() - 1 : 0, focusComponent);
    // Jumps straight to the scroll target instead of moving there gradually.
    scrollPos = scrollTarget;
}

Lbel* FileSelector::nameLabel(int row) const
{
    return row >= 1 && row <= PageSize ? nameLabels[row - 1] : nullptr;
}

Lbel* FileSelector::infoLabel(int row) const
{
    return row >= 1 && row <= PageSize ? infoLabels[row - 1] : nullptr;
}

// Rules out Back, Next, the None row (row 1 of page 0) and folders, which include "..".
bool FileSelector::isDeletableRow(int row) const
{
    if (!hasOption(AllowDelete) || row <= 0 || row >= lastRow() || (page == 0 && row == 1))
        return false;
    const int index = entryOfRow(row);
    return index < entries.count() && !entries[static_cast<uint16_t>(index)].isFolder();
}

void FileSelector::updateDeleteKey()
{
    if (!hasOption(AllowDelete))
        return;
    softKeys[SoftKeyDelete].kind =
        isDeletableRow(focusIndex) ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool FileSelector::update(int)
{
    updateDeleteKey();
    return true;
}

int32_t FileSelector::updatePeriod()
{
    return UpdatePeriodMs;
}

int64_t FileSelector::result()
{
    return result_;
}

void FileSelector::showPage(int16_t newPage, bool focusFirst)
{
    // Going back from the first page would give a negative start, so it is held at 0.
    page = std::max<int16_t>(newPage, 0);
    buildPage();
    // Paging forward searches for a focus from the top, paging back from the bottom, so the cursor
    // carries on in the direction of travel.
    if (focusFirst)
        focusRowFrom(0, true);
    else
        focusRowFrom(lastRow(), false);
}

void FileSelector::rescan(bool keepPage)
{
    scan(keepPage);
    buildPage();
}

void FileSelector::openEntry(int row)
{
    const int index = entryOfRow(row);
    if (index < 0 || index >= entries.count())
        return;
    // A copy, because rescan() empties the entries while the name is still in use.
    const FileEntry entry = entries[static_cast<uint16_t>(index)];
    if (entry.isFolder()) {
        if (!std::strcmp(entry.name, UpName)) {
            navigate(UpName);
        } else {
            pushComponent(entry.name);
            // Only rewrites the target after the push and forgets the remembered name, so the new
            // folder opens on its first page.
            navigate(".");
        }
        rescan(false);
        return;
    }
    result_ = 1;
    // Choosing None goes to the top, which leaves the target empty: an empty path with result 1
    // means no file.
    navigate(index == 0 ? "/" : entry.name);
    screenManager().closeForm();
}

void FileSelector::deleteEntry(int row)
{
    if (!askYesNo(TextId::ReallyDelete))
        return;
    String path;
    const int index = entryOfRow(row);
    // The file is deleted only if a path could be formed from folder and name; either failure
    // shows the same toast and leaves the list as it is.
    if (confinePath(target->c_str(), entries[static_cast<uint16_t>(index)].name, &path) != 0 ||
        deleteUserFile(path.c_str()) != 0) {
        setToastText(appLocale().text(TextId::DeviceFailure).c_str(), FailureToastSeconds);
        return;
    }
    // The deleted file may have been the only one on its page, so the view steps back a page, from
    // 40 to 20 with 20 rows, and the focus goes to the end. Row 1 of page 0 is None and never gets
    // here.
    if (row == 1)
        page = static_cast<int16_t>(std::max(page - PageSize, 0));
    rescan(true);
    if (row == 1)
        focusRowFrom(lastRow(), false);
    else
        focusRowFrom(std::min(row, lastRow()), false);
}

bool FileSelector::handleEvent(int event, int repeat)
{
    // The base form sees the key first; what it handles never reaches the selector.
    if (Form::handleEvent(event, repeat))
        return true;
    const int row = focusIndex;
    switch (event) {
    case KEY_2:
        if (entries.isEmpty())
            return false;
        showPage(0, true);
        break;
    case KEY_4:
        // Answers false, so the key counts as unhandled where there is nothing to delete.
        if (!isDeletableRow(row))
            return false;
        deleteEntry(row);
        break;
    case KEY_ESC:
        // Esc climbs one folder at a time and closes only at the top or when browsing is off;
        // KEY_1 closes from any folder.
        if (pathStack.isEmpty() || !hasOption(BrowseFolders)) {
            screenManager().closeForm();
            return true;
        }
        navigate(UpName);
        rescan(false);
        break;
    case KEY_1:
        screenManager().closeForm();
        return true;
    case KEY_5:
    case KEY_ENTER:
        if (row == 0)
            showPage(static_cast<int16_t>(page - PageSize), false);
        else if (row == lastRow())
            showPage(static_cast<int16_t>(page + PageSize), true);
        else
            openEntry(row);
        break;
    default:
        return false;
    }
    // The focus may have moved to another kind of row, so the delete key is set now rather than at
    // the next timed update.
    updateDeleteKey();
    return true;
}
