#pragma once

#include "model/system/UiNotifier.h"

#include <string>
#include <utility>
#include <vector>

// A UiNotifier that keeps every toast and alert it is given.
class RecordingNotifier : public UiNotifier
{
public:
    void showToastText(const char* text, int seconds) override
    {
        toasts.push_back(text ? text : "");
        lastSeconds = seconds;
    }
    void showToastAlertText(const char* text, uint8_t messageClass, uint8_t messageByte,
                            int seconds) override
    {
        alerts.emplace_back(messageClass, messageByte);
        showToastText(text, seconds);
    }
    void deferWarnings(int32_t) override {}
    void selectColourScheme(int) override {}
    std::vector<std::string> toasts;
    std::vector<std::pair<int, int>> alerts; // message class, message byte
    int lastSeconds = 0;
};
