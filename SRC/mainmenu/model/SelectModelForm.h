#pragma once

#include "gui/Form.h"
#include "model/files/ModelStore.h"

#include <cstdint>
#include <memory>

class Frame;

// The Select Model screen: the model files of ./Model as pages of up to 20
// rows between a Back and a Next row, the running model's row in bold with a
// check mark; a file the loader's reader refuses (readModelListEntry) shows
// its file name, a cross instead of the type picture and "File corrupted"
// instead of its date, on its own row, and no description box. F1 and F2 move the focused
// model down and up (its file changes place with its neighbour's, across
// page ends too), F4 deletes the focused model's file after a question
// (never the running model's), and F5 or Enter load a model file chosen in
// the desktop's file dialog: it is brought into ./Model, installed as the
// running model (with the controls-changed warning when its controls differ)
// and every form closes back to the home screen.
//
// Opened from the Model menu the running model is saved before the list is
// built; keys are swallowed until then. The Lua applications stop while the
// screen is open and are reloaded when it closes.
class SelectModelForm : public Form
{
public:
    static constexpr int PageSize = ModelListPageSize;
    static constexpr int32_t UpdatePeriodMs = 100;

    explicit SelectModelForm(bool openedFromMenu);
    ~SelectModelForm() override;

    bool handleEvent(int event, int repeat) override;
    // Keeps the periodic warnings away and rebuilds the rows when asked.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The rows, then the focused model's description in a box above or
    // below its row.
    void paintForm(Canvas& canvas) override;

    // Rebuilds the rows of the page from the model files.
    void buildList();
    // Soft-key looks for the focused row.
    void updateSoftKeys();

    Frame* list() const { return list_; }
    const ModelList* page() const { return page_.get(); }
    int totalCount() const { return totalCount_; }
    int pageStart() const { return pageStart_; }
    void setPageStart(int start) { pageStart_ = start; }

private:
    enum FocusMode : uint8_t
    {
        FocusRemembered = 0,
        FocusFirst = 1,
        FocusLast = 2,
    };

    void addPageRow(const char* caption, const char* mark, bool shown);
    void addModelRow(const ModelListItem& item, bool current);
    void focusAfterBuild(int remembered, int currentRow);
    bool isCurrent(const ModelListItem& item) const;
    int focusedRow() const;
    ModelListItem* itemOfRow(int row) const;
    void readNeighbours();
    // F1 / F2: the rows are rebuilt from the files also after a move that
    // failed (a numbering before it may have renamed them); its toast stays.
    bool moveDown();
    bool moveUp();
    // True when the two files changed places; a failed move, or settings
    // that could not be written after it, is shown as a toast.
    bool swapWith(ModelListItem& item, ModelListItem& partner);
    bool deleteFocused();
    void loadModel();

    Frame* list_;
    std::unique_ptr<ModelList> page_;
    int totalCount_ = 0;
    int pageStart_ = 0;
    ModelListItem previousRecord_;
    ModelListItem nextRecord_;
    bool rebuildPending_ = true;
    uint8_t focusMode_ = FocusFirst;
    bool firstBuild_ = true;
    bool openedFromMenu_;
};
