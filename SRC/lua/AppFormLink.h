#pragma once

#include "gui/widgets/Link.h"

#include <cstdint>

// A menu entry of a form that a Lua application registered: Enter opens the
// application's form (LuaAppForm) modally, then runs the entry's callback.
// An entry without second line carries a rule along its bottom and a grey
// "App" mark at its right.
class AppFormLink : public Link
{
public:
    // The entry with the application-window icon, no second line.
    AppFormLink(const String& linkLabel, int32_t appId, int formIndex, const ImageData* icon);
    // The entry with a second line and a layered icon.
    AppFormLink(const String& linkLabel, int32_t appId, int formIndex, const String& secondLine,
                const int32_t& layeredIcon);

    void paint(Canvas& canvas, bool highlighted) override;
    bool handleEvent(int event, int repeat) override;

    int32_t appId;
    uint8_t formIndex;
};

// The 24 x 20 application-window icon of the entries without second line.
const ImageData& appWindowIcon();
