#pragma once

#include "gui/Form.h"
#include "platform/String.h"

#include <cstdint>

class Inputbox;
class Intbox;
class Model;

// The learn screen of one voice command (0: the keyword): the push-to-talk
// switch, the sensitivity and volume of the recogniser, the recording
// instructions, whether the recogniser hears speech, the three sample marks
// and the last result. The command set is learning while it is open.
class VoiceKeywordForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 20;
    // The speaking mark, the status line and the sample marks (y relative to
    // the content area): the status line at StatusLineY, or lower when the
    // instructions above need the room.
    static constexpr int StatusLineY = 225;
    static constexpr int SpeakingX = 10;
    static constexpr int SpeakingRise = 5; // the mark's top above the status line
    static constexpr int SampleMarkX[3] = {40, 70, 100};
    static constexpr int ArrowX = 145;
    static constexpr int BigIconX = 170;

    explicit VoiceKeywordForm(int command);
    ~VoiceKeywordForm() override;

    bool handleEvent(int event, int repeat) override;
    // Counts the time for the blinking mark; redraws every period.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    int command() const { return command_; }

    Inputbox* switchBox = nullptr;
    Intbox* sensitivityBox = nullptr;
    Intbox* volumeBox = nullptr;

private:
    void build();
    // Stores the switch into the model and both values into the settings.
    void store();
    void paintStatus(Canvas& canvas, int32_t left, int32_t top);

    Model* model_;
    int command_;
    int64_t shownMs_ = 0;
    int32_t statusLineY_ = StatusLineY;
    String percent_;
};
