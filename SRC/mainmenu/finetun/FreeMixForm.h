#pragma once

#include "gui/Form.h"
#include "mainmenu/finetun/FreeMixParts.h"
#include "model/record/FreeMix.h"

#include <cstdint>
#include <memory>

class Buttonbox;
class Canvas;
class Frame;
class Intbox;
class Model;
class Row;
class Selectbox;

// The "Free Mixes" screen: one row per free mix with its master, slave,
// master value (in the flight mode that is active) and Global switch, each
// stored as it changes. F1 copies the focused mix, F2 adds one (NewMixForm,
// then MixEditForm when asked), F3 deletes the focused one after asking, F4
// opens its editor. The model holds at most 30 mixes: F1 and F2 are dimmed
// and refused at the limit.
class FreeMixForm : public Form
{
public:
    static constexpr int HelpPage = 30;
    static constexpr int32_t UpdatePeriodMs = 100;

    // The widgets of one mix's row.
    struct MixRow
    {
        Selectbox* master = nullptr;
        Selectbox* slave = nullptr;
        Intbox* value = nullptr;
        Buttonbox* global = nullptr;
    };

    // On the running model when `model` is null.
    explicit FreeMixForm(Model* model = nullptr);
    ~FreeMixForm() override;

    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode; redraws when it changed.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The list's height from the canvas.
    void paintForm(Canvas& canvas) override;

    int rowCount() const { return rowCount_; }
    const MixRow& row(int i) const { return rows_[i]; }
    Frame* list() const { return list_; }
    const MixChoices& choices() const { return *choices_; }

private:
    void rebuildList();
    void refreshValues();
    void updateSoftKeys();
    void focusLastRow();
    int focusedRow() const;
    bool listFull();

    void onMasterChanged(int index);
    void onSlaveChanged(int index);
    void onValueChanged(int index);
    void onGlobalPressed(int index);

    void copyMix();
    void addMix();
    void deleteMix();
    void editMix();

    Model* model_;
    std::unique_ptr<MixChoices> choices_;
    bool refreshing_ = true;
    Row* header_ = nullptr;
    Frame* list_ = nullptr;
    MixRow rows_[FreeMix::MaxMixes];
    int rowCount_ = 0;
};
