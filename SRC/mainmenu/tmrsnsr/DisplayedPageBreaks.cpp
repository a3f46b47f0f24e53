/*
 * Walks the items in order and keeps a running count of the slots used on the current page,
 * marking an item when it has to start a new one.
 */
#include "mainmenu/tmrsnsr/DisplayedPageBreaks.h"

#include "gui/SystemServices.h"
#include "mainmenu/HomePageLayout.h"
#include "model/record/DisplayedTelemetry.h"

namespace {

using home_layout::SlotsPerPage;
using home_layout::Span;

constexpr int TerminalSlots = 4;

} // namespace

void markPageBreaks(const TimerTelemList* items, int count, bool* breakAbove)
{
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const TimerTelemList& item = items[i];
        breakAbove[i] = false;
        // A full page is closed only when another item follows, so a list that exactly fills a
        // page gets no break after it.
        if (used == SlotsPerPage) {
            used = 0;
            breakAbove[i] = true;
        }
        const AppTelemetrySlot* window = nullptr;
        if (item.type() == TimerTelemList::TypeLuaWindow) {
            window = findTelemetryWindow(item.itemId, item.itemParam);
            if (!window)
                continue;
        }
        const Span span = home_layout::spanOf(item, window);
        switch (span) {
        case Span::Normal:
            ++used;
            break;
        case Span::Double:
            // One normal item followed by a double moves the count from 1 to 4, leaving a slot
            // empty.
            if (used == 1) {
                used = 4;
            } else if (used == SlotsPerPage - 1) {
                breakAbove[i] = true;
                used = 2;
            } else {
                used += 2;
            }
            break;
        case Span::Terminal:
        case Span::WholePage:
            // Keeps a mark already set by the full-page test, which has reset the count to 0.
            breakAbove[i] = breakAbove[i] || used != 0;
            used = span == Span::Terminal ? TerminalSlots : SlotsPerPage;
            break;
        }
    }
}
