#pragma once

#include "gui/Form.h"
#include "platform/FileLayer.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Row;

// "Select a file" for the data analyzer: the day folders of ./Log, newest
// first, and in a folder its logs (names with ".LOG" in any letter case),
// newest first, each with its start time, the model name of its first line
// and its size. Ten entries a page; only the shown page is held, whatever
// the folder size. F3 deletes the focused folder (with its logs) or log
// after a question, behind the model-lock code. Choosing a log writes its
// path into the target and closes with the result 1.
class LogFileSelectForm : public Form
{
public:
    static constexpr int PageSize = 10;
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr const char* LogFolder = "./Log";

    // A null target lets folders and logs be browsed, not chosen.
    explicit LogFileSelectForm(String* target);

    bool handleEvent(int event, int repeat) override;
    // F3's state from the focused row.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    int64_t result() override { return result_; }

    // --- State ---
    bool listsFolders() const { return folderMode_; }
    int32_t pageStart() const { return position_.pageStart; }
    int entryCount() const { return page_.count(); }
    const FileInfo& entry(int index) const { return page_[static_cast<uint16_t>(index)]; }

private:
    struct Position
    {
        int32_t pageStart = 0;
        FileInfo boundary;
        bool after = true;
        int row = 0;
    };

    void buildList();
    bool listed(const FileInfo& info) const;
    void keepOnPage(const FileInfo& info);
    Row* makeEntryRow(const FileInfo& info);
    void focusFrom(int row, bool forwards);
    int focusedRow() const { return focusIndex; }
    bool isEntryRow(int row) const { return row > 0 && row <= page_.count(); }
    void folderPath(String& out) const;
    void turnPage(bool back);
    void enter(int row);
    void leaveFolder();
    bool deleteEntry(int row);

    Vector<FileInfo> page_{PageSize, true};
    Position position_;
    Position savedFolders_;
    bool folderMode_ = true;
    String folder_;
    String* target_;
    int64_t result_ = 0;
    int32_t matching_ = 0;
};
