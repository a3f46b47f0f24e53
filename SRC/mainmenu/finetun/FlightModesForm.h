#pragma once

#include "gui/Form.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Frame;
class Inputbox;
class Intbox;
class Model;
class Textbox;

// The Flight Modes screen: one row per flight mode with its label, switching
// delay, switch and announcement; the default flight mode (0) is always the
// last row and has no switch. F1 and F2 move the focused flight mode down
// and up (the default never moves), F3 adds one (a copy of the focused one
// or a fresh one, after the copy question; greyed with 10 flight modes), F4
// opens the flight mode's settings (set as default, delete, reset all).
// Every edit is stored at once.
class FlightModesForm : public Form
{
public:
    static constexpr int32_t UpdateMs = 200;

    // On the running model when `model` is null.
    explicit FlightModesForm(Model* model = nullptr);

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    void buildList();
    void updateSoftKeys();

    Frame* list() const { return list_; }
    Textbox* labelBox(int row) const { return at(labels_, row); }
    Intbox* delayBox(int row) const { return at(delays_, row); }
    // Null for the default flight mode's row.
    Inputbox* switchBox(int row) const { return at(switches_, row); }
    Buttonbox* audioButton(int row) const { return at(audioButtons_, row); }
    // The flight mode shown in row `row` of `rows`.
    static int flightModeOfRow(int row, int rows) { return row == rows - 1 ? 0 : row + 1; }

private:
    void addRow(int mode, int number);
    void storeRow();
    void chooseAudio(int row);
    void move(int firstMode, int secondMode, int focusRow);
    template <class T> static T* at(const Vector<T*>& list, int row)
    {
        return row >= 0 && row < list.count() ? list[static_cast<uint16_t>(row)] : nullptr;
    }

    Model* model_;
    Frame* list_ = nullptr;
    Vector<Textbox*> labels_;
    Vector<Intbox*> delays_;
    Vector<Inputbox*> switches_;
    Vector<Buttonbox*> audioButtons_;
};
