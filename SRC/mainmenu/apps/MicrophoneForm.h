#pragma once

#include "gui/Form.h"

#include <cstdint>

// "Microphone": the voice recorder's screen with its soft keys record,
// stop, play and recordings folder. The emulated transmitter has no audio
// input or output, so the keys do nothing; the screen only holds the sample
// buffer of one recording from the firmware heap while it is open (and
// works the same when the heap cannot supply it). F5 and Esc close it.
class MicrophoneForm : public Form
{
public:
    static constexpr uint32_t SampleCapacity = 441000; // 16-bit samples
    static constexpr uint32_t BufferBytes = SampleCapacity * sizeof(int16_t);
    static constexpr int32_t UpdatePeriodMs = 20;

    // Takes the buffer from the firmware heap.
    MicrophoneForm();
    // Gives the buffer back.
    ~MicrophoneForm() override;
    MicrophoneForm(const MicrophoneForm&) = delete;
    MicrophoneForm& operator=(const MicrophoneForm&) = delete;

    // --- Virtual operations ---
    bool handleEvent(int event, int repeat) override;
    // Always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The content area as one rounded panel.
    void paintForm(Canvas& canvas) override;

    // --- State ---
    bool hasBuffer() const { return samples_ != nullptr; }

private:
    int16_t* samples_; // never filled: nothing is recorded
};
