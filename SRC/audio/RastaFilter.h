#pragma once

// The RASTA band-pass filter (Hermansky and Morgan) on one cepstral
// coefficient along time: five taps 0.2, 0.1, 0, -0.1, -0.2 on the inputs
// and the pole 0.94 on the last output.
struct RastaFilter
{
    static constexpr int DelayCount = 4;
    static constexpr float Taps[DelayCount + 1] = {0.2f, 0.1f, 0.0f, -0.1f, -0.2f};
    static constexpr float Pole = 0.94f;

    // Filters x (or passes it unchanged in bypass) and shifts the delay line.
    float step(float x, bool bypass)
    {
        input = x;
        float y = x;
        if (!bypass) {
            y = Taps[0] * x;
            for (int i = 0; i < DelayCount; ++i)
                y += Taps[i + 1] * previous[i];
            y += Pole * output;
        }
        for (int i = DelayCount - 1; i > 0; --i)
            previous[i] = previous[i - 1];
        previous[0] = x;
        output = y;
        return y;
    }
    void reset() { *this = RastaFilter(); }

    float input = 0.0f;
    float previous[DelayCount] = {}; // newest first
    float output = 0.0f;
};
