#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

// A receiver output of a device settings page: "Ch." and the channel
// ("..." none, "N/A" for 0; just "n)" when narrow) with a value text at
// the right and a line along the bottom. Enter does nothing.
class ChannelField : public FormComponent
{
public:
    static constexpr int WideWidth = 80;

    explicit ChannelField(int32_t fieldFont);

    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;
    bool handleEvent(int event, int repeat) override;

    // The channel text as painted at the given width.
    void channelText(int32_t fieldWidth, String& out) const;

    int8_t channel = 0; // negative: none
    String valueText;
    int32_t font;
};
