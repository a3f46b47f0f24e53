#pragma once

#include "gui/Form.h"

#include <cstdint>

// The keyword settings: the noise level and, unless hidden, the last
// distance of every stored sample, eight commands per page.
class VoiceKeywordSettingsForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 40;
    static constexpr int CommandsPerPage = 8;
    static constexpr int LabelX = 10;
    static constexpr int DistanceX[3] = {60, 160, 260};

    explicit VoiceKeywordSettingsForm(bool distancesHidden);

    bool handleEvent(int event, int repeat) override;
    // Redraws every period.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    int page() const { return page_; }
    bool distancesHidden() const { return hidden_; }

private:
    void refreshSoftKeys();
    void showPage(int page);

    int page_ = 0;
    bool hidden_;
};
