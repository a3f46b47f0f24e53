#pragma once

#include "mainmenu/MainMenuTestSupport.h"
#include "mainmenu/model/ModelFiles.h"

#include <cstdint>
#include <initializer_list>

// The main-menu fixture in a fresh working folder, with a key script runner.
class SystemFormFixture : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
    }
    void TearDown() override
    {
        folder.TearDown();
        MainMenuFixture::TearDown();
    }
    // Pushes the form with the keys pressed one after the other, every
    // 300 ms from 300 ms on (0 presses nothing); a second after the last one
    // every form is closed.
    void run(Form* form, std::initializer_list<uint32_t> keys)
    {
        int64_t at = 300;
        for (uint32_t key : keys) {
            harness->holdKey(key, at, at + 100);
            at += 300;
        }
        harness->closeEverythingAt(at + 1000);
        harness->manager.pushForm(form, true);
    }

    WorkFolder folder;
};
