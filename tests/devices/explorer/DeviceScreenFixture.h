#pragma once

// The device screens in a fresh working folder, with a link driver that
// can run on a device peer, fonts, a display and a loop harness.

#include "../bus/LinkFixture.h"

#include "devices/explorer/DeviceExplorerRegistration.h"
#include "mainmenu/MainMenuTestSupport.h"

#include <cstring>
#include <memory>

// The main-menu fixture's heap, fonts, display, harness and settings reset,
// run inside another fixture.
class ScreenEnvironment : public MainMenuFixture
{
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void stop() { TearDown(); }
    using MainMenuFixture::harness;
    using MainMenuFixture::paintScreen;
};

class DeviceScreenFixture : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        screens.start();
        installToastHandler();
        std::strcpy(appConfig().languageCode, "en");
        registerDeviceExplorerForms();
    }
    void TearDown() override
    {
        screens.stop();
        LinkFixture::TearDown();
    }

    static void paint(Form& form) { ScreenEnvironment::paintScreen(form); }

    ScreenEnvironment screens;
    std::unique_ptr<LoopHarness>& harness = screens.harness;
};
