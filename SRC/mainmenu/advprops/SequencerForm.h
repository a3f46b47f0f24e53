#pragma once

#include "gui/Form.h"
#include "model/record/Sequencer.h"

#include <cstdint>

class Canvas;
class Inputbox;
class Intbox;
class Model;
class TextLabel;

// The Sequencer screen: the point curves of three of the model's ten
// sequencers as strips (the current one framed) with the time cursor and
// axis, and below them the current sequencer's switch, the cursor time and
// the value of the selected point or of the point to add. F1 and F2 step
// through the sequencers, F3 adds a point at the cursor, F4 deletes the
// selected one; "Advanced" opens the sequencer's settings.
//
// The screen edits the list the sequencer is playing: the return list of an
// asymmetric sequencer while it is on its return path, else the first. While
// a run plays, the cursor follows the playing position.
class SequencerForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int Strips = 3;
    static constexpr int32_t PixelsPerTenth = 5;
    static constexpr int32_t CursorLimit = 190;

    SequencerForm();

    bool handleEvent(int event, int repeat) override;
    // The soft keys; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    // Selects the point nearest the cursor and, while a run plays, moves the
    // cursor with it.
    void followCursor();
    void refreshSoftKeys();

    int currentIndex() const { return current_; }
    int strip() const { return strip_; }
    int selectedPoint() const { return selected_; }

    Inputbox* switchBox = nullptr;
    Intbox* timeBox = nullptr;
    Intbox* valueBox = nullptr;
    TextLabel* advancedEntry = nullptr;

private:
    // The list the screen edits (see the class comment).
    struct PointList
    {
        uint8_t* count;
        uint16_t* times;
        int8_t* values;
        bool second;
    };
    static PointList displayedList(Sequencer& sequencer, const SequencerRuntime& live);

    void build();
    void loadSwitch();
    void storeSwitch();
    void storeValue();
    void step(int direction);
    void addPoint();
    void deletePoint();
    void paintStrip(const Canvas& inner, int index, int32_t y, int32_t scroll);
    void paintCurve(const Canvas& curve, int index, bool current, int32_t scroll);
    void paintTimeAxis(const Canvas& inner, int32_t scroll, int32_t cursorX);

    Model* model_;
    int current_ = 0;
    int strip_ = 0;
    int selected_ = -1;
    bool loading_ = false;
    bool following_ = false;
    bool lastForward_ = true;
};
