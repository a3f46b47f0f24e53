#pragma once

#include <cstdint>

class String;
class ImageData;

// One of the five soft keys F1..F5 at the bottom of a form: its kind chooses
// text or icon and the colours of its cell; the content is borrowed from the
// screen (never owned).
struct SoftKey
{
    enum Kind : int32_t
    {
        IconKey = 0,      // icon, reversed, on theme colour 12 (also any kind above 6)
        TextKey = 1,      // text in reversed bold on theme colour 12 (pressed or highlighted)
        TextOn = 2,       // text on theme colour 10: an option that is on
        TextDisabled = 3, // text on theme colour 6: a key that cannot be used now
        IconDisabled = 4, // icon on theme colour 6
        IconOn = 5,       // icon on theme colour 10
        Empty = 6,        // empty cell in theme colour 6
    };

    int32_t kind = Empty;
    // What the kind shows: the text for kinds 1 to 3, the icon for kinds 0, 4
    // and 5 (and above 6); neither for kind 6. Setting one clears the other.
    const String* shownText = nullptr;
    const ImageData* shownIcon = nullptr;

    void setText(int32_t textKind, const String* text)
    {
        kind = textKind;
        shownText = text;
        shownIcon = nullptr;
    }
    void setIcon(int32_t iconKind, const ImageData* icon)
    {
        kind = iconKind;
        shownText = nullptr;
        shownIcon = icon;
    }
    void clear()
    {
        kind = Empty;
        shownText = nullptr;
        shownIcon = nullptr;
    }

    bool isText() const { return kind >= TextKey && kind <= TextDisabled; }
    bool isEmpty() const { return kind == Empty; }
    const String* text() const { return isText() ? shownText : nullptr; }
    const ImageData* icon() const { return isText() || isEmpty() ? nullptr : shownIcon; }
};
