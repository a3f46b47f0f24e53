#pragma once

#include "mainmenu/MainMenuTestSupport.h"
#include "mainmenu/model/ModelFiles.h"

#include "model/telemetry/TelemetryLogger.h"
#include "platform/String.h"

#include <cstdint>
#include <string>

// Lines of telemetry logs as the logger writes them, and the loop fixture
// with a fresh working folder for the data analyzer's screens.

inline constexpr const char* LogPath = "./Log/20120301/12-00-00.log";

// The key of a log line: time, then the device id's two halves.
inline std::string key(uint32_t time, uint32_t device)
{
    String out;
    appendLogKeyPacked(out, time, device);
    return out.c_str();
}

inline std::string dataLine(uint32_t time, uint32_t device, int param, int type, int decimals,
                            uint32_t value)
{
    return key(time, device) + std::to_string(param) + ";" + std::to_string(type) + ";" +
           std::to_string(decimals) + ";" + std::to_string(value) + "\n";
}

inline std::string description(uint32_t device, int param, const std::string& rest)
{
    return key(0, device) + std::to_string(param) + ";" + rest + "\n";
}

class AnalyzerScreenFixture : public MainMenuFixture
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

    void writeLog(const std::string& text, const char* path = LogPath)
    {
        folder.writeFile(path + 2, text);
    }

    WorkFolder folder;
};
