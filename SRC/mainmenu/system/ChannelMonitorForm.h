#pragma once

#include "gui/Form.h"
#include "platform/Vector.h"

#include <cstdint>

class Intbox;
class Row;

// The receiver output monitor: the value the model processing computes for
// every output channel of the running model, live, as a percentage with a
// bar, as a percentage beside the channel's function name, or as a pulse
// width; while the transmitter is a trainer student or teacher also the
// trainer channels. F3 steps through the display modes. Changes nothing.
class ChannelMonitorForm : public Form
{
public:
    enum Mode : int16_t
    {
        ModePercentBar = 0,
        ModePercentLabel = 1,
        ModePulseWidth = 2,
        ModeTrainer = 3,
    };
    static constexpr int32_t UpdateMs = 40;
    static constexpr int16_t RowHeight = 24;

    ChannelMonitorForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    // Reads the channel values into the boxes for the current mode.
    void refresh();
    // Sets the mode and lays the rows out for it (no refresh).
    void setMode(int16_t newMode);

    int16_t mode() const { return mode_; }
    int channelCount() const { return channels_; }
    Intbox* valueBox(int channel) const { return boxes_[static_cast<uint16_t>(channel)]; }
    Row* channelRow(int channel) const;

    // Whole percent of a servo output (40 units per percent), halves away
    // from zero.
    static int32_t outputPercent(int32_t value);
    // Pulse width in microseconds of a servo output (1500 at the centre,
    // 8 units per microsecond, halves away from zero).
    static int32_t outputPulse(int32_t value);

private:
    void buildRows();
    void refreshTrainer();
    int16_t nextMode() const;

    int16_t mode_ = ModePercentBar;
    int channels_ = 0;
    Vector<Intbox*> boxes_;
};
