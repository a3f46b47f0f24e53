#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

// Chooses one audio file out of a list of names the owner keeps (borrowed):
// shows the chosen name right-aligned beside the drop-down mark; Enter
// opens the "Select a file" popup (AudioFileSelectForm) and notifies when a
// name was chosen there. Name 0 is the "no file" entry.
class AudioFilebox : public FormComponent
{
public:
    // Padding 10, enabled; name 0 chosen (shown without bytes of 0x80 or
    // more) when there are names, else no choice (-1).
    AudioFilebox(const char* const* names, int count, int32_t font);

    // --- Virtual operations ---
    // fontHeight(font); the width is left to the container.
    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;
    // Enter opens the popup modally; notifies when it chose a name, then
    // restoreFocus(). Nothing else is handled.
    bool handleEvent(int event, int repeat) override;

    // Below `count`: chooses the index (the name shown without bytes of 0x80
    // or more; -1 for no choice). Returns count; does not notify.
    int select(int index);
    // The chosen name, or "" when there is none.
    const char* selectedName() const;
    // Chooses the index as the popup does: the name is shown as it is.
    void choose(int index);

    // --- Record ---
    const char* const* names;
    int16_t count;
    int16_t selected = -1;
    int32_t font;
    String shownName;
};
