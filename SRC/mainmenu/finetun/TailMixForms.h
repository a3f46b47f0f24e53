#pragma once

#include "mainmenu/finetun/WingMixForm.h"

class ImageData;

// The tail mixes: how strongly the elevator function (top row) and a second
// function (bottom row) drive each of the servos that share the work of
// the tail, per flight mode. Each screen serves one tail type of an
// aeroplane and closes at once on any other model.
class TailMixForm : public WingMixForm
{
protected:
    struct Layout
    {
        Settings settings;
        int32_t tailType;
        int servos; // -1: the ailerons' outputs
        int16_t mixedFunction;
        TextId mixedFallback;
        const ImageData* picture; // null: a gap
        const char* servoSuffix;
        bool editMark;
    };

    explicit TailMixForm(const Layout& layout);

    int8_t* rowValues(FlightMode& mode, int row) override;
};

// Elevons: elevator and aileron shares of each aileron output.
class DeltaMixForm : public TailMixForm
{
public:
    DeltaMixForm();
};

// V-tail: elevator and rudder shares of the two tail outputs.
class VTailMixForm : public TailMixForm
{
public:
    VTailMixForm();
};

// Two elevator halves: elevator and aileron shares of each.
class AilevatorForm : public TailMixForm
{
public:
    AilevatorForm();
};
