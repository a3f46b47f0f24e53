#pragma once

#include "gui/Form.h"
#include "gui/dialogs/PagedListRows.h"
#include "platform/FileLayer.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Lbel;
class Row;

// One line of the file selector's listing.
struct FileEntry
{
    static constexpr int NameCapacity = 15; // 14 characters and the terminator
    static constexpr int32_t Folder = -1;

    char name[NameCapacity] = {};
    // Folder (-1), 0 for the None entry, else the file's size in bytes or
    // its packed date.
    int32_t value = 0;

    bool isFolder() const { return value == Folder; }
    bool isEmpty() const { return name[0] == 0; }
    // Copies the name, cut to 14 characters.
    void setName(const char* text);
};

// Listing order: the None entry first, folders before files, names
// ascending without regard to case.
struct FileEntryOrder
{
    static int compare(const FileEntry& a, const FileEntry& b);
    template <typename Key> static int compareKey(const Key& key, const FileEntry& e)
    {
        return compare(key, e);
    }
};

// The modal "Select a file" form: lists one folder of the working folder at
// a time, 20 entries per page, folders first, each file with its size or
// date; enters and leaves folders, deletes files after a question and
// offers a "None" entry that chooses no file. Names longer than 14 bytes do
// not fit an entry: they are left out, and one log line per listing names
// them ("File selector <folder>: <n> left out, names longer than 14 bytes:
// ...").
//
// The caller passes a String with the start path ("./Img") and pushes the
// form with the wait-for-release flag. A lastResult of 1 means a file or
// None was chosen: the string then holds the chosen path ("./Img/plane.png",
// the name alone at the root) or is empty for None. After 0 the string
// holds the last folder shown, so callers pass a working copy.
//
// Every path component (from the start path or a folder entered) is a
// confined name of the working folder: ".." components of the start path
// are dropped, so the selector never leaves the working folder.
class FileSelector : public Form
{
public:
    static constexpr int PageSize = paged_list::PageSize;
    static constexpr uint16_t MaxEntries = 500;
    static constexpr int ExtensionCapacity = 32;
    static constexpr int32_t UpdatePeriodMs = 100;

    enum Option : uint8_t
    {
        AllowDelete = 0x01,
        HideExtensions = 0x02,
        ShowDate = 0x04,
        BrowseFolders = 0x08,
    };

    // `extensions` is a list of extensions such as "jpg,jpeg,png" (null or
    // empty: every file). A null target closes the form at once.
    FileSelector(String* target, const char* extensions, bool allowDelete, bool hideExtensions,
                 bool showDate, bool browseFolders);
    ~FileSelector() override;

    // --- Virtual operations ---
    bool handleEvent(int event, int repeat) override;
    // Updates the F4 state; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    int64_t result() override;

    // Moves through the path: ".." one folder up, "..." one level up after a
    // folder could not be opened, "/" to the root, "." re-joins the path,
    // any other name chooses that file.
    void navigate(const char* name);

    // --- Queries ---
    const Vector<FileEntry, FileEntryOrder>& listing() const { return entries; }
    int16_t firstOnPage() const { return page; }
    uint8_t extensionCount() const { return extensionNames; }
    // The n-th name of the extension filter ("" past the end).
    const char* extensionName(int n) const;
    // The filter lets the file name through.
    bool acceptsName(const char* name) const;
    bool hasOption(Option option) const { return (options & option) != 0; }
    // The name and info labels of a page row 1..20 (null when absent).
    Lbel* nameLabel(int row) const;
    Lbel* infoLabel(int row) const;

private:
    void parseExtensions(const char* text);
    // Splits the path at '/' into folder components.
    void pushStartPath(const char* path);
    // Appends a folder component when it is a confined name.
    bool pushComponent(const char* name);
    void joinPath();
    void scan(bool keepPage);
    // Opens the folder of the target path ("/" for the root).
    bool openFolder(DirHandle& folder);
    void buildPage();
    Row* makeEntryRow(int index, int row);
    void updateDeleteKey();
    // The row is an entry row with a file (not None, not a folder).
    bool isDeletableRow(int row) const;
    int lastRow() const { return static_cast<int>(children.count()) - 1; }
    int entryOfRow(int row) const { return page + row - 1; }
    // Focus the first (forwards) or last (backwards) focusable row from
    // `from` on, then stop the scroll animation.
    void focusRowFrom(int from, bool forwards);
    void showPage(int16_t newPage, bool focusFirst);
    void openEntry(int row);
    void deleteEntry(int row);
    void rescan(bool keepPage);

    int16_t page = 0;
    Vector<FileEntry, FileEntryOrder> entries{MaxEntries};
    Vector<FileEntry, FileEntryOrder> pathStack;
    FileEntry remembered;
    Lbel* nameLabels[PageSize] = {};
    Lbel* infoLabels[PageSize] = {};
    int64_t result_ = 0;
    char extensions[ExtensionCapacity] = {};
    uint8_t extensionNames = 0;
    String* target;
    uint8_t options = 0;
};
