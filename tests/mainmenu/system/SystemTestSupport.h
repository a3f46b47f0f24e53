#pragma once

#include "mainmenu/MainMenuTestSupport.h"
#include "mainmenu/model/ModelFiles.h"

#include "gui/FormFactory.h"
#include "gui/Toast.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    }

    WorkFolder folder;
};

// The loop fixture in a fresh working folder, with toasts reaching the
// toast state, the settings back at their defaults (no model lock, logging
// allowed) and the shutdown bit clear.
class SystemFixture : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
        installToastHandler();
        resetSettings();
    }
    void TearDown() override
    {
        resetSettings();
        resetRunningModel();
        folder.TearDown();
        MainMenuFixture::TearDown();
    }

    static void resetSettings()
    {
        Config& config = appConfig();
        config.modelLockCode = Config::NoModelLock;
        config.loggingStopped = 0;
        config.fastStartOn = 0;
        config.clearChanged();
        config.model.preflightMask = 0;
        setStatusWordBits(StatusShutdown, false);
        popupOpen = false;
    }

    // A built-in default file copied into the working folder.
    void copyResource(const std::string& name)
    {
        std::ifstream in(std::string(RCE_RESOURCES_DIR) + "/" + name, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        folder.writeFile(name, contents.str());
    }

    // Config.jsn as the settings are now (so reading it changes nothing
    // that later tests see), with fast start and "model-File" as given.
    void writeSettings(bool fastStart, const std::string& modelFile)
    {
        appConfig().markChanged();
        ASSERT_EQ(appConfig().save(), 0);
        std::string text = folder.readFile("Config.jsn");
        replaceValue(text, "\"fast-Start\":", fastStart ? "1" : "0");
        replaceValue(text, "\"model-File\":", "\"" + modelFile + "\"");
        folder.writeFile("Config.jsn", text);
    }

    // The settings as Config.jsn holds them, without leaving the file.
    std::string settingsNow()
    {
        appConfig().markChanged();
        EXPECT_EQ(appConfig().save(), 0);
        const std::string text = folder.readFile("Config.jsn");
        std::filesystem::remove(std::filesystem::path(folder.workDir()) / "Config.jsn");
        return text;
    }
    // Settings taken by settingsNow back in place (for the tests after a
    // test that loads other settings).
    void restoreSettings(const std::string& text)
    {
        folder.writeFile("Config.jsn", text);
        EXPECT_EQ(appConfig().load(), 0);
    }

    // A new loop for the next case of a table (the old one uninstalls the
    // loop services, so it goes first).
    void freshHarness()
    {
        harness.reset();
        harness = std::make_unique<LoopHarness>();
    }

    static std::string shownToast() { return toastText.c_str(); }

    // The value of a key as Config.jsn holds it now ("" when it is missing).
    std::string settingInFile(const std::string& key) const
    {
        const std::string text = folder.readFile("Config.jsn");
        const size_t start = text.find("\"" + key + "\":");
        if (start == std::string::npos)
            return "";
        size_t from = text.find_first_not_of(' ', start + key.size() + 3);
        size_t end = from;
        for (int depth = 0; end < text.size(); ++end) {
            const char c = text[end];
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            if (depth == 0 && (c == ',' || c == '\n' || c == '}'))
                break;
        }
        return text.substr(from, end - from);
    }

    // Every file below the working folder, relative, sorted.
    std::vector<std::string> filesInFolder() const;

    WorkFolder folder;

private:
    static void replaceValue(std::string& text, const std::string& key, const std::string& value)
    {
        const size_t start = text.find(key);
        ASSERT_NE(start, std::string::npos) << key;
        const size_t from = start + key.size();
        const size_t end = text.find_first_of(",\n}", from);
        text.replace(from, end - from, value);
    }
};

inline std::vector<std::string> SystemFixture::filesInFolder() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder.workDir())) {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder.workDir()).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Forms of other screen groups, stood in by forms that record their opening
// and close at once with the answer given.
struct OpenedScreens
{
    static std::vector<std::string>& keys()
    {
        static std::vector<std::string> opened;
        return opened;
    }
    static std::vector<SelectModelCaller>& selectModelCallers()
    {
        static std::vector<SelectModelCaller> callers;
        return callers;
    }
};

template <const FormKey<void>& Key> std::unique_ptr<Form> recordOpening()
{
    OpenedScreens::keys().push_back(Key.name);
    return std::make_unique<AnsweringForm>(0);
}

inline std::unique_ptr<Form> recordSelectModel(SelectModelCaller caller)
{
    OpenedScreens::keys().push_back(form_key::SelectModel.name);
    OpenedScreens::selectModelCallers().push_back(caller);
    return std::make_unique<AnsweringForm>(0);
}
