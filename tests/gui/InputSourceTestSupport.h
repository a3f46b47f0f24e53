#pragma once

// Shared pieces of the control-source tests: the running program's source
// provider over a fresh physical-control table and a fresh running model.

#include "ValueBoxTestSupport.h"

#include "graphics/LcdBridge.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"
#include "model/tick/ModelSwitchSources.h"

namespace input_source_test {

// Slots of the default physical-control table used by the tests.
inline constexpr int StickSlot = 0;          // "P1", a stick
inline constexpr int SwitchSlot = 8;         // "Sa", a switch of the host window
inline constexpr int ThreePositionSlot = 24; // "So"
inline constexpr int TwoPositionSlot = 22;   // "Sm"

class InputSourceFixture : public value_box_test::ValueBoxFixture
{
protected:
    void SetUp() override
    {
        ValueBoxFixture::SetUp();
        installModelSwitchSources();
        resetState();
    }
    void TearDown() override
    {
        resetState();
        setSwitchSources(nullptr);
        ValueBoxFixture::TearDown();
    }
    static void resetState()
    {
        Config& config = appConfig();
        config.controls = PhysicalControlTable();
        config.model.clear(true);
        config.model.addDefaultContent();
        config.model.modified = 0;
    }
    // Paints the form as the screen manager does, without the header bar.
    static void paint(Form& form)
    {
        lcdClear(themeColor(ColourBackground));
        Canvas root;
        root.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        Canvas screen(&root);
        form.paintScreen(screen);
        lcdFlush();
    }
    static PhysicalControl& control(int slot) { return appConfig().controls.controls[slot]; }
    // A physical switch in the given slot, on in position `position`.
    static SwitchItem physicalSwitch(int slot, int16_t position)
    {
        SwitchItem item(false, false);
        item.assignInput(static_cast<uint8_t>(slot), control(slot).id, position);
        return item;
    }
    // A proportional physical source; half range unless `fullRange`.
    static SwitchItem proportionalSource(int slot, bool fullRange)
    {
        SwitchItem item(true, false);
        item.assignProportional(static_cast<uint8_t>(slot), control(slot).id);
        if (!fullRange)
            item.flags &= static_cast<uint8_t>(~SwitchItem::FlagFullRange);
        return item;
    }
};

} // namespace input_source_test
