#pragma once

#include "gui/Form.h"
#include "gui/Formatting.h"

#include <cstdint>

class AudioFilebox;
class Canvas;
class Frame;
class Intbox;
class Row;

// The System Sound screen: an audio file for each system event and the
// thresholds of three system warnings (low transmitter voltage, low signal,
// inactivity time). The file choices offer the audio file index; a
// configured name that is not in it shows "...". A change stores the
// focused row's file and all three thresholds into the settings at once;
// Config.jsn is written when the screen closes (not while a model-lock code
// is set). The emulator plays no sound: F1 (play) is shown for a row with a
// file and only consumed, F2 (stop) is consumed. F5 or Esc close it.
class SysSoundForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int RowCount = 10;

    SysSoundForm();
    // Saves the settings (see above).
    ~SysSoundForm() override;

    bool handleEvent(int event, int repeat) override;
    // Recomputes F1's face; false.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // Sizes the list to the canvas below the header.
    void paintForm(Canvas& canvas) override;

    // Writes the focused row's file and the thresholds (the widgets'
    // callback).
    void store();

    // The settings slot shown in row `row`.
    static int slotOfRow(int row);

    Frame* list() const { return list_; }
    AudioFilebox* fileBoxes[RowCount] = {};
    Intbox* voltageBox = nullptr;
    Intbox* signalBox = nullptr;
    Intbox* inactivityBox = nullptr;

private:
    Row* buildHead();
    void buildList();
    // The focused row, or -1.
    int focusedRow() const;
    void showPlayKey();

    Row* head_ = nullptr;
    Frame* list_ = nullptr;
    AudioFileList files_;
    Vector<const char*> names_;
};
