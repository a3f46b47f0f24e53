#pragma once

#include "gui/Form.h"

#include <cstdint>
#include <memory>

class Buttonbox;
class Model;
class Textbox;

// The New Model screen: a name and one of four model types (Aero, Heli,
// General, X-Copter), then F5 leads a pending model through the set-up
// pages: Model Image & Colors, Basic Properties, Functions Assignment, Servo
// Assignment and, for a helicopter with a mixed swash, Swash Mix; each page
// answers 5 (next), 1 (back) or anything else (leave the sequence). Last
// comes "Create and activate model?": Yes makes the pending model the
// running model (a helicopter with an "Autorot." flight mode), saves
// everything, shows Servo Setup and returns to the home screen; No goes back
// one page. Leaving the sequence keeps the pending model, its name and type,
// so F5 starts again with every change kept.
//
// The screen stays hidden and ignores keys until its first update, which
// saves the running model and creates the pending model. A model-lock code
// must be cleared first (Model Lock form) or the screen closes at once. The
// Lua applications stop while the screen is open. Pages whose screens are
// not registered in the form table are passed over in the direction of
// travel. Create with `new`; firmware thread only.
class NewModelForm : public Form
{
public:
    static constexpr int TypeCount = 4;
    static constexpr int NameLength = 20;
    static constexpr int32_t UpdatePeriodMs = 40;

    NewModelForm();
    ~NewModelForm() override;

    bool handleEvent(int event, int repeat) override;
    // The first call saves the running model and creates the pending one.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    // F5 looks usable only with a name and a selected type.
    void updateSoftKeys();
    // "Model-Type" of the selected type button; 0 when none is selected.
    int32_t selectedType() const;

    Model* pendingModel() const { return pending_.get(); }
    bool ready() const { return ready_; }

    Textbox* nameBox = nullptr;
    Buttonbox* typeButtons[TypeCount] = {};

private:
    void buildContent();
    void prepare();
    bool start();
    void runSequence();
    void leaveSequence();
    void finish();

    std::unique_ptr<Model> pending_;
    bool ready_ = false;
};
