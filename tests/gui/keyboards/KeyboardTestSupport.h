#pragma once

#include "../FormTestSupport.h"
#include "../LoopHarness.h"

#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/Form.h"
#include "gui/Keys.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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

// The user-interface language for as long as the object lives: a temporary
// working folder listing the languages en, jp and zh, the settings' selected
// language and the language the fonts follow. Everything goes back on
// destruction.
class LanguageScope
{
public:
    explicit LanguageScope(const char* code)
        : previousDir_(std::filesystem::current_path()), savedIndex_(appConfig().languageIndex)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rce-lang-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        for (const char* listed : {"en", "jp", "zh"})
            std::filesystem::create_directories(std::string("Lang/") + listed);
        appLocale().scanLanguages();
        selected() = appLocale().findLanguageCode(code);
        appConfig().languageIndex = static_cast<int16_t>(selected());
        setSelectedLanguageSource([] { return selected(); });
    }
    ~LanguageScope()
    {
        setSelectedLanguageSource(nullptr);
        appConfig().languageIndex = savedIndex_;
        std::filesystem::current_path(previousDir_);
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
        appLocale().scanLanguages();
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    static int& selected()
    {
        static int index = -1;
        return index;
    }

    std::filesystem::path previousDir_;
    std::filesystem::path dir_;
    int16_t savedIndex_;
};

// A keyboard painted as the screen manager paints a form below the 40-pixel
// header bar.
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
        return harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    }
};

} // namespace keyboard_test
