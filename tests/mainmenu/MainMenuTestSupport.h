#pragma once

#include "gui/LoopHarness.h"
#include "gui/dialogs/DialogRegistration.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/MenuPositions.h"
#include "mainmenu/HeaderBarForm.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"

#include <cstdint>
#include <vector>

// The loop fixture with the settings and the running model the main-menu
// screens read put back to their defaults before and after each test: no
// model loaded, aeroplane, basic menu, no model lock, empty user menu,
// default physical controls, no remembered menu positions and an empty form
// table.
class MainMenuFixture : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        resetState();
    }
    void TearDown() override
    {
        resetState();
        LoopFixture::TearDown();
    }

    static void resetState()
    {
        Config& config = appConfig();
        Model& model = config.model;
        model.runtime.runState = Model::RunNone;
        model.modelType = Model::TypeAircraft;
        model.modelFlags &= ~(Model::FlagEngineHold | Model::FlagPreflightPending);
        model.userMenu.clear();
        model.modified = 0;
        config.useUserMenu = 0;
        config.modelLockCode = Config::NoModelLock;
        config.controls = PhysicalControlTable();
        resetMenuPositions();
        FormTable::clear();
        registerDialogForms();
        popupOpen = false;
    }

    // Paints the form as the screen manager does below a header bar of
    // `headerHeight` pixels (the bar itself is left blank).
    static void paintScreen(Form& form, int headerHeight = 0)
    {
        lcdClear(themeColor(ColourBackground));
        Canvas root;
        root.setRect(0, headerHeight, DisplayDriver::Width, DisplayDriver::Height - headerHeight);
        Canvas screen(&root);
        form.paintScreen(screen);
        lcdFlush();
    }

    // The RGB bytes of a rectangle of the front buffer.
    std::vector<uint8_t> frontRegion(int x, int y, int w, int h) const
    {
        std::vector<uint8_t> bytes;
        display->withFrontBuffer([&](const uint32_t* front) {
            for (int row = y; row < y + h; ++row) {
                for (int column = x; column < x + w; ++column) {
                    const uint32_t colour = DisplayDriver::frontColour(front, column, row);
                    bytes.insert(bytes.end(),
                                 {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
                }
            }
        });
        return bytes;
    }

    // Pixels of exactly this colour (0xAABBGGRR, alpha ignored) in a
    // rectangle of the front buffer.
    int countColour(uint32_t colour, int x, int y, int w, int h) const
    {
        int n = 0;
        display->withFrontBuffer([&](const uint32_t* front) {
            for (int row = y; row < y + h; ++row) {
                for (int column = x; column < x + w; ++column)
                    n += DisplayDriver::frontColour(front, column, row) == (colour & 0xFFFFFF);
            }
        });
        return n;
    }
};
