#pragma once

#include "model/record/OutputCodes.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Model;

// The outputs a model offers for its channels, in the default channel
// order: "..." (no output), the motors, the type's surfaces, swash or copter
// outputs, the gyro gains, gear and airbrake servos and the user functions.
// Labels are the model's function labels where the model has the function,
// else the built-in names; outputs of a kind that has several are numbered.
class ServoOutputOptions
{
public:
    static constexpr int Channels = 24;
    // Channels 1..6 of a helicopter with an external flybarless unit.
    static constexpr int FixedChannels = 6;
    // From channel 17 on a model needs the 24-channel mode.
    static constexpr int FirstHighChannel = 16;

    // Builds the list for the model (the caller holds the model lock).
    explicit ServoOutputOptions(Model& model);

    int count() const { return codes_.count(); }
    const String& label(int index) const { return labels_[static_cast<uint16_t>(index)]; }
    int16_t code(int index) const;
    // Position of the first option with the code; 0 ("...") when none.
    int indexOf(int16_t code) const;
    // The labels as an array of texts for a choice box (valid while the
    // list lives).
    const char* const* names() const { return names_.begin(); }

private:
    void add(const String& label, int16_t code);
    void addNumbered(const String& label, int number, int16_t code);
    void addMotors(Model& model);
    void addAeroSurfaces(Model& model);
    void addHeliOutputs(Model& model);
    void addCopterOutputs(Model& model);
    void addGyros(Model& model, bool first);
    void addServoGroups(Model& model);
    void addUserFunctions(Model& model);

    Vector<String> labels_;
    Vector<int16_t> codes_;
    Vector<const char*> names_;
};

// The code channel index `channel` (0-based) always carries, or 0 when the
// channel is free to choose.
int16_t fixedChannelCode(const Model& model, int channel);

// The option a channel's box starts on: the option of its code, or, for an
// automatic assignment (and in the new-model sequence for a channel never
// assigned), the channel's own position in the list (1-based channel c takes
// option c; "..." when the list is shorter).
int initialOptionIndex(const ServoOutputOptions& options, int16_t code, int channel, bool wizard,
                       bool automatic);
