#pragma once

#include "gui/Form.h"
#include "model/record/SwitchItem.h"
#include "platform/String.h"
#include "platform/TextId.h"

class Inputbox;
class Intbox;
class Lbel;
class Model;
class Selectbox;

// The Other Model Options screen: the auto-trim, trainer and start-logging
// switches with the logging mode, and, for a model with a single-direction
// motor whose throttle drives at least one output, the throttle-cut and
// throttle-idle switches with their values (the outputs named in each
// section's heading). Every change is stored at once.
class OtherPropsForm : public Form
{
public:
    static constexpr int MaxListedChannels = 4;

    OtherPropsForm();

    bool handleEvent(int event, int repeat) override;

    // The 1-based outputs driven by the throttle function, "3,5,6,7" (a
    // fifth one adds ",..."); empty when there is none.
    static String throttleChannels(Model& model);

    Inputbox* autotrimBox = nullptr;
    Inputbox* trainerBox = nullptr;
    Inputbox* loggingBox = nullptr;
    Selectbox* logModeBox = nullptr;
    Inputbox* cutSwitchBox = nullptr;
    Intbox* cutValueBox = nullptr;
    Inputbox* idleSwitchBox = nullptr;
    Intbox* idleValueBox = nullptr;
    Lbel* cutChannelsLabel = nullptr;

private:
    void buildSwitchRows(Model& model);
    void buildThrottleRows(Model& model, const String& channels);
    Inputbox* addSwitchRow(TextId caption, SwitchItem Model::*field, Model& model);
    void addHeading(TextId text, const String& channels, Lbel** channelsLabel);

    String percent_;
    String startStop_;
    const String* logModeItems_[2] = {};
};
