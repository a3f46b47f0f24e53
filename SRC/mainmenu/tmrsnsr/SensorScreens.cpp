/*
 * Builds widgets and performs small steps that several telemetry screens share; the caller owns
 * each widget returned.
 */
#include "mainmenu/tmrsnsr/SensorScreens.h"

#include "graphics/Font.h"
#include "gui/Frame.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "model/record/SwitchItem.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

namespace sensor_screens {

namespace {

constexpr uint8_t HeadingPadding = 2;

} // namespace

NoYesItems::NoYesItems() : items{&appLocale().text(TextId::No), &appLocale().text(TextId::Yes)} {}

Selectbox* newNoYesBox(const NoYesItems& choices)
{
    return new Selectbox(choices.items, 2, fontForRole(0), true);
}

Row* headingRow(const char* text)
{
    Row* row = new Row();
    row->flags &= uint8_t(~FormComponent::FlagEnabled);
    auto* heading = new Lbel(text, 0, HeadingPadding, fontForRole(1));
    heading->flags |= FormComponent::FlagStretch;
    row->addChild(heading, -1);
    return row;
}

void refocusRow(Frame& frame, int row)
{
    // With 5 children, row 9 starts at index 4 and moves up until a child accepts the focus. An
    // empty frame starts at -1, so nothing happens.
    for (int i = std::min(row, frame.childCount() - 1); i >= 0; --i) {
        if (frame.childAt(i)->focus())
            return;
    }
}

bool storeSwitch(SwitchItem& field, const SwitchItem& source)
{
    // Compares the whole record byte by byte; an equal source leaves the field untouched, so the
    // caller need not mark its edit as changed.
    if (std::memcmp(&field, &source, sizeof(SwitchItem)) == 0)
        return false;
    field = source;
    return true;
}

void showIconKey(SoftKey& key, bool active)
{
    key.kind = active ? SoftKey::IconKey : SoftKey::IconDisabled;
}

} // namespace sensor_screens
