#pragma once

#include "gui/Form.h"
#include "mainmenu/model/ServoOutputOptions.h"

#include <cstdint>
#include <memory>

class Model;
class Selectbox;

// The Servo Assignment screen: one choice box per receiver channel (two
// channels per line) over the outputs the model offers, each choice stored
// into the channel's "Servo-Code" at once. F3 ("Auto") assigns the outputs
// in their default order after a question. Using a channel above 16 switches
// the model (and, outside the new-model sequence, the transmitter) to the
// 24-channel mode, announced once. Channels 1..6 of a helicopter with an
// external flybarless unit carry fixed outputs.
//
// In the new-model sequence (the model's wizard flag) F1 goes back and F5
// forward; the result is then 1 (back) or 5 (next), otherwise 0.
class ServoAssignForm : public Form
{
public:
    static constexpr int LongOptionList = 17; // more entries need the 24-channel mode
    static constexpr int NoticeTimeoutMs = 10000;

    // On the running model when `model` is null.
    explicit ServoAssignForm(Model* model);
    ~ServoAssignForm() override;

    bool handleEvent(int event, int repeat) override;
    int64_t result() override;

    // Writes the choices into the model; notices the 24-channel mode.
    void storeAssignment();
    // The choice box of channel `channel` (0-based).
    Selectbox* channelBox(int channel) const { return boxes_[channel]; }
    const ServoOutputOptions& options() const { return *options_; }

private:
    // Rebuilds the rows; with `automatic` every channel takes its default.
    void buildRows(bool automatic);
    void enter24ChannelMode(bool andTransmitter);

    Model* model_;
    std::unique_ptr<ServoOutputOptions> options_;
    Selectbox* boxes_[ServoOutputOptions::Channels] = {};
    bool wizard_;
    bool goBack_ = false;
    bool goNext_ = false;
    bool known24_ = false;
};
