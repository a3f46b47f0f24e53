#pragma once

#include "../FormTestSupport.h"
#include "../LoopHarness.h"

#include "graphics/LcdBridge.h"
#include "gui/Form.h"
#include "gui/Keys.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <string>

namespace keyboard_test {

// Presses keys on a keyboard directly, as the screen manager hands them on.
template <class Keyboard> void press(Keyboard& keyboard, std::initializer_list<int> events)
{
    for (int event : events)
        keyboard.handleEvent(event, 1);
}

template <class Keyboard> void pressTimes(Keyboard& keyboard, int event, int times)
{
    for (int i = 0; i < times; ++i)
        keyboard.handleEvent(event, 1);
}

inline std::string softKeyText(const SoftKey& key)
{
    return key.text() ? key.text()->c_str() : "";
}

// A keyboard painted as the screen manager paints a form below the header.
inline void paintScreen(Form& form)
{
    lcdClear(themeColor(ColourBackground));
    Canvas root;
    root.setRect(0, 0, 480, 480);
    Canvas area(&root);
    area.setRect(0, 40, 480, 440);
    form.paintScreen(area);
    lcdFlush();
}

// A keyboard pushed onto a running screen manager, with scripted keys.
class KeyboardLoopFixture : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        popupOpen = false;
    }
    void TearDown() override
    {
        popupOpen = false;
        LoopFixture::TearDown();
    }
    // One press of `key` starting at `atMs` (held 60 ms).
    void tap(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 60); }
    // Pushes the form (the wait-for-release flag set) and answers the push
    // result; every form is closed at `endMs` at the latest.
    int run(Form* form, int64_t endMs)
    {
        harness->closeEverythingAt(endMs);
        return harness->manager.pushForm(form, true);
    }
};

} // namespace keyboard_test
