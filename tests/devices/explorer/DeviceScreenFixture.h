#pragma once

// The device screens in a fresh working folder, with a link driver that
// can run on a device peer, fonts, a display and a loop harness.

#include "../bus/LinkFixture.h"

#include "devices/explorer/DeviceExplorerRegistration.h"
#include "graphics/Canvas.h"
#include "graphics/LcdBridge.h"
#include "gui/FormFactory.h"
#include "gui/LoopHarness.h"
#include "model/system/Config.h"

#include <cstring>
#include <memory>

class DeviceScreenFixture : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        setToastText(nullptr, 0);
        toastEndMs = 0;
        harness = std::make_unique<LoopHarness>();
        installToastHandler();
        std::strcpy(appConfig().languageCode, "en");
        appConfig().modelLockCode = Config::NoModelLock;
        FormTable::clear();
        registerDeviceExplorerForms();
    }
    void TearDown() override
    {
        harness.reset();
        display.reset();
        FormTable::clear();
        LinkFixture::TearDown();
    }

    // Paints the form as the screen manager does, without a header bar.
    static void paint(Form& form)
    {
        lcdClear(themeColor(ColourBackground));
        Canvas root;
        root.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
        Canvas screen(&root);
        form.paintScreen(screen);
        lcdFlush();
    }

    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};
