/*
 * Lets the user pick a log in two levels, first a day folder and then a log in it, and writes the
 * chosen path to the caller's string. buildList() reads the whole directory each time but holds
 * only one page, chosen by position_: a boundary entry and the side of it to show. Row 0 is the
 * back row, the last row is the next row, and entry row n stands for page_[n - 1]. Opening a
 * folder saves the folder list's position, so leaving it returns there.
 */
#include "mainmenu/apps/LogFileSelectForm.h"

#include "graphics/Font.h"
#include "gui/FormFactory.h"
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
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <cstring>
#include <strings.h>
#include <utility>

namespace {

constexpr uint8_t EntryPadding = 10;
constexpr int FailureToastSeconds = 3;
constexpr int DayFolderNameLength = 8; // YYYYMMDD
constexpr int LogNameLength = 12;      // hh-mm-ss.log
constexpr int TimeLength = 8;
constexpr const char* LogExtension = ".LOG";

bool isFolder(const FileInfo& info)
{
    return (info.attributes & FileAttributeFolder) != 0;
}

// Display order: files before folders, names descending without regard to
// case (so the newest day or log comes first). Negative when a comes first.
int displayOrder(const FileInfo& a, const FileInfo& b)
{
    if (isFolder(a) != isFolder(b))
        return isFolder(a) ? 1 : -1;
    return strcasecmp(b.name.c_str(), a.name.c_str());
}

// YYYYMMDD as YYYY/MM/DD; other names without their non-ASCII bytes.
void folderText(String& out, const String& name)
{
    if (name.length() != DayFolderNameLength) {
        out = name;
        out.stripNonAscii();
        return;
    }
    // The slashes go in before bytes 4 and 6: "12345678" becomes "1234/56/78".
    for (int i = 0; i < DayFolderNameLength; ++i) {
        if (i == 4 || i == 6)
            out.append('/');
        out.append(name.byteAt(i));
    }
}

// hh-mm-ss.log as hh:mm:ss, then " <model>" from the log's header line.
void logText(String& out, const String& name, const String& path)
{
    // With "#Glider" as the first line of the file, 14-05-09.log becomes "14:05:09 Glider".
    if (name.length() == LogNameLength) {
        for (int i = 0; i < TimeLength; ++i) {
            const char c = name.byteAt(i);
            out.append(c >= '0' && c <= '9' ? c : ':');
        }
    } else {
        out = name;
        out.stripNonAscii(TimeLength);
    }
    FileHandle file = nullptr;
    // A log that cannot be opened still gets its row, only without the model.
    if (fileOpenRead(path.c_str(), &file) != ResultOk)
        return;
    String line;
    bool end = false;
    fileReadLine(&line, &file, &end, LineTrimBoth);
    fileClose(&file);
    if (line.byteAt(0) != '#')
        return;
    out.append(' ');
    out.append(line.c_str() + 1);
}

bool containsLogExtension(const String& name)
{
    char upper[String::MaxCapacity];
    // strncpy() adds no terminator when the name fills the buffer, so the last byte is set by
    // hand. The extension is accepted anywhere in the name and in either case.
    std::strncpy(upper, name.c_str(), sizeof upper - 1);
    upper[sizeof upper - 1] = 0;
    return std::strstr(strToUpper(upper), LogExtension) != nullptr;
}

} // namespace

LogFileSelectForm::LogFileSelectForm(String* target) : target_(target)
{
    paged_list::styleAsFilePopup(*this);
    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::Esc));
    softKeys[2].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Delete));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // The rows must exist before update(), which sets the delete key from the focused row and the
    // row count.
    buildList();
    update(0);
}

void LogFileSelectForm::folderPath(String& out) const
{
    out = folderMode_ ? String(LogFolder) : folder_;
}

bool LogFileSelectForm::listed(const FileInfo& info) const
{
    constexpr uint8_t HiddenOrSystem = 0x06;
    // The dot test also drops the directory's own "." and ".." entries.
    if ((info.attributes & HiddenOrSystem) != 0 || info.name.byteAt(0) == '.')
        return false;
    return folderMode_ ? isFolder(info) : containsLogExtension(info.name);
}

// Offers one directory entry to the sorted page. With position_.after set, only entries behind the
// boundary count and the first ten of them stay; otherwise only those ahead of it count and the
// last ten stay. The boundary itself is excluded either way, and an empty boundary name admits
// everything. As the test compares entries and not indexes, the boundary need not exist any more.
void LogFileSelectForm::keepOnPage(const FileInfo& info)
{
    const FileInfo& boundary = position_.boundary;
    if (!boundary.name.isEmpty()) {
        const int order = displayOrder(info, boundary);
        if (position_.after ? order <= 0 : order >= 0)
            return;
    }
    int place = 0;
    while (place < page_.count() && displayOrder(page_[static_cast<uint16_t>(place)], info) <= 0)
        ++place;
    if (page_.count() == PageSize) {
        // A full page keeps the ten nearest the boundary.
        if (position_.after ? place == PageSize : place == 0)
            return;
        page_.removeAt(position_.after ? PageSize - 1 : 0);
        // Removing index 0 moved the others down by one, so the place follows: 4 becomes 3.
        if (!position_.after)
            --place;
    }
    // Appending and then swapping forward to the place keeps the page sorted after each entry.
    page_.append(info);
    for (int i = page_.count() - 1; i > place; --i)
        std::swap(page_[static_cast<uint16_t>(i)], page_[static_cast<uint16_t>(i - 1)]);
}

Row* LogFileSelectForm::makeEntryRow(const FileInfo& info)
{
    auto* row = new Row;
    String text;
    if (isFolder(info)) {
        row->addChild(paged_list::makeIconMark(BuiltinIcon::Folder));
        folderText(text, info.name);
        row->addChild(new Lbel(text.c_str(), 0, EntryPadding, fontForRole(0)));
        return row;
    }
    row->addChild(paged_list::makeIconMark(BuiltinIcon::Graph));
    String path;
    folderPath(path);
    path.append('/');
    path.append(info.name);
    logText(text, info.name, path);
    row->addChild(new Lbel(text.c_str(), 0, EntryPadding, fontForRole(0)));
    text.clear();
    appendByteSize(text, info.size);
    row->addChild(new Lbel(text.c_str(), 1, EntryPadding, fontForRole(0)));
    return row;
}

void LogFileSelectForm::buildList()
{
    page_.clear();
    clear();
    Row* back = paged_list::makeBackRow();
    addChild(back);
    // Counts every match, on this page or not, to tell below whether a further page exists.
    matching_ = 0;
    String path;
    folderPath(path);
    DirHandle listing = nullptr;
    if (dirOpen(path.c_str(), &listing) == ResultOk) {
        FileInfo info;
        while (dirRead(path.c_str(), &listing, &info) == ResultOk) {
            if (!listed(info))
                continue;
            ++matching_;
            keepOnPage(info);
        }
        dirClose(&listing);
    }
    // Rows are made after the listing is closed and only for entries that stayed, so at most ten
    // logs are opened for their header line.
    for (const FileInfo& info : page_)
        addChild(makeEntryRow(info));
    Row* next = paged_list::makeNextRow();
    addChild(next);
    back->setVisible(position_.pageStart >= 1);
    // With 25 matches the page starting at 10 shows the next row, since 25 > 20, and the page
    // starting at 20 holds 5 entries and hides it. With exactly 20 matches the page starting at 10
    // is the last.
    next->setVisible(page_.count() == PageSize && matching_ > position_.pageStart + PageSize);
}

void LogFileSelectForm::focusFrom(int row, bool forwards)
{
    // Searches from the row towards the last child or back towards the first; the scroll position
    // then jumps straight to its target.
    findChild(row, forwards ? childCount() - 1 : 0, focusComponent);
    scrollPos = scrollTarget;
}

bool LogFileSelectForm::update(int /*elapsedMs*/)
{
    const int row = focusedRow();
    // Delete is offered on entry rows only, not on the back and next rows at either end.
    softKeys[2].kind = row > 0 && row < childCount() - 1 ? SoftKey::IconKey : SoftKey::IconDisabled;
    return false;
}

// Going on, the last entry shown becomes the boundary and the page behind it is read. Going back
// from start 20 gives start 10 and the ten entries ahead of page_[0]; from start 10 the first page
// is read afresh without a boundary. The boundary has to be taken before buildList(), which
// empties page_.
void LogFileSelectForm::turnPage(bool back)
{
    Position& at = position_;
    if (back) {
        const bool toFirst = at.pageStart < PageSize + 1 || page_.isEmpty();
        at.pageStart = at.pageStart > PageSize ? at.pageStart - PageSize : 0;
        at.after = toFirst;
        at.boundary = toFirst ? FileInfo() : page_[0];
    } else {
        at.boundary = page_.isEmpty() ? FileInfo() : page_[page_.count() - 1];
        at.pageStart += PageSize;
        at.after = true;
    }
    buildList();
    if (back)
        focusFrom(childCount() - 1, false);
    else
        focusFrom(0, true);
}

// Expects an entry row, as row - 1 indexes page_. A log is taken only when there is a target
// string to receive its path.
void LogFileSelectForm::enter(int row)
{
    const FileInfo& info = page_[static_cast<uint16_t>(row - 1)];
    if (folderMode_ && isFolder(info)) {
        // Saved before position_ is reset for the log list; the row goes along so that
        // leaveFolder() can focus the same folder again.
        savedFolders_ = position_;
        savedFolders_.row = row;
        folder_ = LogFolder;
        folder_.append('/');
        folder_.append(info.name);
        folderMode_ = false;
        position_ = Position();
        buildList();
        focusFrom(0, true);
    } else if (!folderMode_ && !isFolder(info) && target_) {
        *target_ = folder_;
        target_->append('/');
        target_->append(info.name);
        result_ = 1;
        closeForm();
    }
}

void LogFileSelectForm::leaveFolder()
{
    folderMode_ = true;
    folder_.clear();
    position_ = savedFolders_;
    buildList();
    // If that row can no longer take the focus, the search goes on towards the end of the list.
    focusFrom(savedFolders_.row, true);
}

bool LogFileSelectForm::deleteEntry(int row)
{
    if (appConfig().modelLocked())
        screenManager().pushForm(FormTable::create(form_key::ModelLock, ModelLockMode::Other),
                                 true);
    // Asked again because the lock form may have lifted the lock; if it is still set, nothing is
    // deleted and the key counts as unhandled.
    if (appConfig().modelLocked())
        return false;
    // A copy, because buildList() empties page_ and the entry may still serve as the boundary
    // below.
    const FileInfo info = page_[static_cast<uint16_t>(row - 1)];
    if (!askYesNo(appLocale().text(TextId::ReallyDelete), &info.name))
        return true;
    String path;
    folderPath(path);
    path.append('/');
    path.append(info.name);
    // The log being written may be the one to go.
    {
        const ModelEdit edit(appConfig().model); // run-time state only
        appConfig().model.stopTelemetryLog();
    }
    const int result =
        isFolder(info) ? removeUserFolder(path.c_str()) : deleteUserFile(path.c_str());
    if (result != ResultOk) {
        setToastText(appLocale().text(TextId::DeviceFailure).c_str(), FailureToastSeconds);
        return true;
    }
    // The page's only entry is gone, so the previous page is shown: from start 20 it becomes start
    // 10 with the ten entries ahead of the deleted one. From start 10 or 0 the first page is read
    // without a boundary.
    if (page_.count() == 1) {
        const bool toFirst = position_.pageStart < PageSize + 1;
        position_.pageStart = position_.pageStart > PageSize ? position_.pageStart - PageSize : 0;
        position_.after = toFirst;
        position_.boundary = toFirst ? FileInfo() : info;
        buildList();
        focusFrom(childCount() - 1, false);
    } else {
        buildList();
        // The row now holds the entry that followed the deleted one; if nothing there takes the
        // focus, the search goes upwards.
        focusFrom(row, false);
    }
    return true;
}

bool LogFileSelectForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    // Read after the base form has had the key, since that may have moved the focus.
    const int row = focusedRow();
    switch (event) {
    case KEY_1:
    case KEY_ESC:
        // Esc goes up one level: from the logs to the day folders, and from there out of the form.
        if (folderMode_)
            closeForm();
        else
            leaveFolder();
        return true;
    case KEY_3:
        return isEntryRow(row) && deleteEntry(row);
    case KEY_5:
    case KEY_ENTER:
        if (row == 0)
            turnPage(true);
        else if (row == childCount() - 1)
            turnPage(false);
        else if (isEntryRow(row))
            enter(row);
        return true;
    default:
        return false;
    }
}
