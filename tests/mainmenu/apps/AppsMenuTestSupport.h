#pragma once

#include "mainmenu/apps/GameScreensTestSupport.h"
#include "mainmenu/model/ModelFiles.h"

#include "devices/registry/DeviceRegistry.h"
#include "gui/FormHost.h"
#include "model/system/Config.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// A screen of another subsystem as the form table hands it out in these
// tests: it remembers the key it was opened under (and the argument as
// text) and closes on Esc.
class StandInForm : public Form
{
public:
    StandInForm(const char* key, std::string argument) : key(key), argument(std::move(argument)) {}
    bool handleEvent(int event, int repeat) override
    {
        return closeOnOkOrEsc(event) || Form::handleEvent(event, repeat);
    }

    const char* key;
    std::string argument;
};

template <const auto& Key> std::unique_ptr<Form> standIn()
{
    return std::make_unique<StandInForm>(Key.name, "");
}

// The loop fixture of the Applications menu and the file browser: the apps'
// forms registered, English, an empty device registry and a fresh working
// folder.
class AppsMenuFixture : public GameScreenFixture
{
protected:
    void SetUp() override
    {
        GameScreenFixture::SetUp();
        folder.SetUp();
        setLanguageCode("en");
        deviceRegistry().reset(true);
    }
    void TearDown() override
    {
        deviceRegistry().reset(true);
        setLanguageCode("en");
        folder.TearDown();
        GameScreenFixture::TearDown();
    }

    static void setLanguageCode(const char* code)
    {
        std::strncpy(appConfig().languageCode, code, sizeof appConfig().languageCode - 1);
    }

    // A new loop for the next run of a test; the old one goes first, as its
    // screen manager hands the global one back when it ends.
    void freshHarness()
    {
        harness.reset();
        harness = std::make_unique<LoopHarness>();
    }

    // The stand-in on top of the form stack, or null.
    StandInForm* topStandIn() const
    {
        return dynamic_cast<StandInForm*>(harness->manager.topForm());
    }

    WorkFolder folder;
};
