#pragma once

#include "gui/Form.h"

#include <cstdint>

class Frame;
class Model;
class Row;

// A screen of rows under a heading: the heading row, which cannot take the
// focus, and below it a scrolling frame with one row per item that fills
// the rest of the screen.
class HeadedListForm : public Form
{
public:
    // Fits the scrolling rows below the heading.
    void paintForm(Canvas& canvas) override;

    // Index of the focused row, -1 when none.
    int focusedRow();

    Frame* rows = nullptr;

protected:
    // Adds the heading (made disabled) and the frame of rows.
    void addHeadingAndRows(Row* heading);
    // Focuses row min(index, count - 1), or the nearest row above it that
    // takes the focus; nothing while there are no rows.
    void focusRow(int index);
};

// A model list edited in rows: F3 appends an entry and focuses it (greyed
// while the list is full), F4 deletes the focused one at once without a
// question (greyed while no row is focused), F5 or Esc close. Every change
// is written into the model at once; the rows are built anew after an
// append or a delete, the focus kept on the same index.
class EntryListForm : public HeadedListForm
{
public:
    static constexpr int UpdatePeriodMs = 100;

    bool handleEvent(int event, int repeat) override;
    // The soft keys; never asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // Rows anew from the model; the focus goes back to the same index.
    void rebuild();
    // The faces of F3 and F4 (and of the keys a screen adds).
    virtual void refreshSoftKeys();

protected:
    EntryListForm(Model& model, int maxEntries);

    // Forgets the row widgets before the rows are built anew.
    virtual void clearRows() = 0;
    // Adds one row per entry; the model is read inside an edit.
    virtual void addRows() = 0;
    // The list's length.
    virtual int entryCount() const = 0;
    // Appends an entry inside an edit: 0, or 1 when the list is full.
    virtual int appendEntry() = 0;
    // Removes entry `index` inside an edit.
    virtual void removeEntry(int index) = 0;

    Model* model_;
    // True while the rows are being built: widget notifications store nothing.
    bool building_ = false;

private:
    void addEntry();
    void deleteEntry(int index);

    int maxEntries_;
};
