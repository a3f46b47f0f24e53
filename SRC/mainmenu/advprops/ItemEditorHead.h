#pragma once

#include <cstdint>
#include <functional>

class Buttonbox;
class Frame;
class String;
class Textbox;

// The head of an item editor: the row "[short label]", "Label", the label
// box (10 characters) and "Enabled" with its on/off button, followed by a
// separator line between gaps. The boxes notify the given handlers.
struct ItemEditorHead
{
    static constexpr int LabelLength = 10;

    void addTo(Frame& form, const char* shortLabel, const String& label,
               std::function<void()> onLabel, std::function<void()> onEnabled);
    // The button's icon for the state; a press is taken once.
    void showEnabled(bool enabled);

    Textbox* labelBox = nullptr;
    Buttonbox* enabledBox = nullptr;
};

// A separator line with a 10-pixel gap above and below (three children).
void addSeparatorWithGaps(Frame& form);
