#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

class Buttonbox;
class Model;
class Selectbox;
class Textbox;

// The settings of one sequencer of the running model: label, the servo
// channel its output replaces, the type of the return path, cycling and
// always finishing a run. F2 opens the receiver output monitor, F3 resets
// the sequencer after a question.
class SequencerAdvancedForm : public Form
{
public:
    // Sequencer `index`; an index without a sequencer closes the form at
    // its first update.
    explicit SequencerAdvancedForm(int index);
    ~SequencerAdvancedForm() override;

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    Textbox* labelBox = nullptr;
    Selectbox* channelBox = nullptr;
    Selectbox* pathBox = nullptr;
    Buttonbox* cycleBox = nullptr;
    Buttonbox* finishBox = nullptr;

private:
    void build();
    void load();
    // Label, channel and path from their boxes.
    void store();
    void toggle(uint8_t flag);
    void reset();

    Model* model_;
    int index_;
    bool loading_ = false;
    Vector<String*> channelNames_;
    const String* pathItems_[2] = {};
};
