#pragma once

#include "gui/Form.h"
#include "gui/Formatting.h"
#include "platform/TextId.h"
#include "platform/Vector.h"

#include <cstdint>

class AudioFilebox;
class Inputbox;
class Model;

// The sub-screens of the Flight Modes screen.

// "Copy highlighted flight mode?": Yes appends a full copy of flight mode
// `index`, No a fresh one (flight mode 0's settings without label, delay,
// switch and announcement). For an index that does not exist a fresh one is
// added at once without asking. Result 1 when a flight mode was added.
class FlightModeCopyForm : public Form
{
public:
    FlightModeCopyForm(Model* model, int index);

    bool handleEvent(int event, int repeat) override;
    int64_t result() override;

    // Appends a fresh flight mode inside the caller's edit: true when added.
    static bool addFresh(Model& model);

private:
    Model* model_;
    int index_;
    bool added_ = false;
};

// The settings of flight mode `index`: its announcement file and the
// model's announcement switch, and the rows "Set as default flight mode",
// "Delete flight mode" (not for the default) and "Reset all flight modes",
// each asked before it acts.
class FlightModeVoiceForm : public Form
{
public:
    // Child indices.
    enum Child : int
    {
        ChildAnnouncement = 3,
        ChildSetDefault = 7,
        ChildDelete = 8,
        ChildResetAll = 9,
    };

    FlightModeVoiceForm(Model* model, int index);

    bool handleEvent(int event, int repeat) override;

    AudioFilebox* audioBox() const { return audioBox_; }
    Inputbox* announceSwitch() const { return announceSwitch_; }

private:
    void build();
    void store();
    // Asks with `title` and `text` (may be null); on yes runs `action`
    // inside one edit and closes.
    template <class Action> void confirmThen(TextId title, const TextId* text, Action action);

    Model* model_;
    int index_;
    AudioFileList files_;
    Vector<const char*> names_;
    AudioFilebox* audioBox_ = nullptr;
    Inputbox* announceSwitch_ = nullptr;
};
