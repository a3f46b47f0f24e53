#pragma once

#include "gui/FormComponent.h"
#include "gui/FormFactory.h"
#include "platform/String.h"

#include <cstdint>

class ImageData;

// A menu entry: a full-width rounded tile with an icon at the left (a
// layered icon, or a bitmap when no layered icon is set), a label and an
// optional second line. Enter creates a form with the entry's factory and
// shows it modally; once that form has closed, notifyHandler runs. Menus hold factories that create
// their keys' forms through the FormTable; an entry without a factory consumes Enter and does
// nothing.
class Link : public FormComponent
{
public:
    // Label, optional second line, factory (may be null) and icon, in that
    // order; a layered icon number leaves the bitmap null, a bitmap sets the
    // layered icon 0. Enabled, padding 10. The texts are copied.
    Link(const char* linkLabel, FormFactory factory, const ImageData* bitmapIcon);
    Link(const char* linkLabel, FormFactory factory, const int32_t& layeredIcon);
    Link(const String& linkLabel, FormFactory factory, const ImageData* bitmapIcon);
    Link(const String& linkLabel, FormFactory factory, const int32_t& layeredIcon);
    Link(const String& linkLabel, const String& secondLine, FormFactory factory,
         const ImageData* bitmapIcon);
    Link(const String& linkLabel, const String& secondLine, FormFactory factory,
         const int32_t& layeredIcon);

    // --- Virtual operations ---
    // Font height of role 2 + 8, plus the font height of role 0 with a
    // second line. The preferred width stays -1 (the container's width).
    int32_t preferredHeight() override;
    // The tile, the icon and the texts; the focused look when exactly one of
    // "focused leaf" and `highlighted` holds.
    void paint(Canvas& canvas, bool highlighted) override;
    // Enter opens the form (see above) and is handled; anything else is not.
    bool handleEvent(int event, int repeat) override;

    // --- Record ---
    String label;
    String subtitle;
    int32_t layeredIconId;
    FormFactory formFactory;
    const ImageData* icon;
};
