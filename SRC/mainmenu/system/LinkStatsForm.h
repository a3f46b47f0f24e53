#pragma once

#include "gui/Form.h"

#include <cstdint>

class Lbel;
class Row;
class Selectbox;

// The hidden link statistics of the configuration: the packets per second
// received from the student link and the PPM input, and the receiver's
// antenna signals. Holding F1, F2 and F4 for ten key events shows the RF
// power selector; F3 ("RST") sets medium power.
class LinkStatsForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 1000;
    static constexpr int KeysToShowPower = 10;
    static constexpr uint32_t PowerKeys = 0xB; // F1, F2 and F4

    // Resets both packet counters.
    LinkStatsForm();

    bool handleEvent(int event, int repeat) override;
    // Takes both counters (per second) into the labels and resets them.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    Row* powerRow = nullptr;
    Selectbox* powerBox = nullptr;
    Lbel* studentLabel = nullptr;
    Lbel* ppmLabel = nullptr;

private:
    void storePower(int level);

    uint8_t keyCount_ = 0;
    uint16_t studentRate_ = 0;
    uint16_t ppmRate_ = 0;
};
