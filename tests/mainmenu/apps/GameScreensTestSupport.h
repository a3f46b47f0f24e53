#pragma once

#include "mainmenu/MainMenuTestSupport.h"

#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "mainmenu/apps/AppsRegistration.h"
#include "model/system/Config.h"
#include "platform/Numeric.h"

#include <cstdint>

// The main-menu fixture with the games registered, a fixed random seed, the
// stick centred in transmitter mode 0 and the toast cleared.
class GameScreenFixture : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        registerAppsForms();
        randomSeed(1);
        appConfig().transmitterMode = 0;
        centreStick();
        setToastText(nullptr, 0);
    }
    void TearDown() override
    {
        centreStick();
        setToastText(nullptr, 0);
        MainMenuFixture::TearDown();
    }

    // Mode 0: control 3 is the horizontal axis, control 2 the vertical one.
    static void setStick(int16_t horizontal, int16_t vertical)
    {
        appConfig().controls.at(3)->value = horizontal;
        appConfig().controls.at(2)->value = vertical;
    }
    static void centreStick() { setStick(0, 0); }

    // Presses each key for 100 ms, one every 200 ms from `from` on; returns
    // the time after the last release.
    int64_t pressKeys(std::initializer_list<uint32_t> keys, int64_t from)
    {
        for (uint32_t key : keys) {
            harness->holdKey(key, from, from + 100);
            from += 200;
        }
        return from;
    }
};
