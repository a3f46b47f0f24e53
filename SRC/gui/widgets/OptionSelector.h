#pragma once

#include "gui/widgets/Selectbox.h"
#include "platform/Vector.h"

#include <cstdint>

struct TimerTelemList;
class String;

// The Selectbox that picks the source of a displayed value (a timer, a
// sensor, a system value, a Lua value or none). Its items are the names;
// Enter opens the two-level "Select Option" popup that groups the sources by
// category. Both vectors are borrowed and kept in step by the owner, who
// calls setItems() again after changing the names.
class OptionSelector : public Selectbox
{
public:
    // Items from the names vector; the list popup opens on Enter.
    OptionSelector(const Vector<TimerTelemList>* sourceList, const Vector<String*>* nameList,
                   int32_t font, bool rightAlign);

    // --- Virtual operations ---
    // Enter opens the popup (focused or not) and notifies when it changed
    // the selection; everything else as a Selectbox.
    bool handleEvent(int event, int repeat) override;

    // --- Record ---
    const Vector<TimerTelemList>* sources;
    const Vector<String*>* names;
};
