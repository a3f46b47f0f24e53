// What the settings screens ask of a loaded description: visibility,
// read-only state, refresh periods and the values of expressions.
#include "devices/desc/DeviceDescription.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int ByteMask = 0xFF;
constexpr int WordMask = 0xFFFF;
// Places the major version above the minor one, which fills the low 8 bits.
constexpr int VersionShift = 8;

// Item types whose bound parameter is read again at each refresh period.
bool refreshesParam(int32_t type)
{
    switch (type) {
    case DevPageItem::List:
    case DevPageItem::Int:
    case DevPageItem::Channel:
    case DevPageItem::Button:
    case DevPageItem::Time:
    case DevPageItem::Date:
    case DevPageItem::Hidden:
        return true;
    default:
        return false;
    }
}

// These items span several parameters in a row, so requestRead follows their count instead of
// asking for one.
bool refreshesSeries(int32_t type)
{
    return type == DevPageItem::Chart || type == DevPageItem::Text;
}

} // namespace

// An empty or null expression gives 0 without an error. A failed one also gives 0, so callers that
// must tell the two apart have to look at error.
int32_t DeviceDescription::evaluate(const char* expression, bool* error)
{
    *error = false;
    if (!expression || *expression == '\0')
        return 0;
    const String text(expression);
    const int32_t value = parser.evaluate(text);
    *error = parser.hasError();
    return *error ? 0 : value;
}

int32_t DeviceDescription::evaluate(const char* expression)
{
    bool error = false;
    return evaluate(expression, &error);
}

// Called by the parser for each function in an expression; context is the description that was
// passed to parser.init. Setting found to 0 tells the parser that the name, the argument count or
// the parameter is unknown. The argument counts are tested before the arguments are touched.
int32_t DeviceDescription::callFunction(const char* name, int argumentCount,
                                        const int32_t* arguments, uint8_t* found, void* context)
{
    auto* self = static_cast<DeviceDescription*>(context);
    const int32_t* end = arguments + argumentCount;
    *found = 1;
    if (std::strcmp(name, "p") == 0 && argumentCount == 1) {
        // A known parameter without a valid value still counts as found and gives 0. An unknown id
        // falls through to found = 0.
        if (const DevParam* param = self->findParam(static_cast<uint16_t>(arguments[0])))
            return param->intValue();
    } else if (std::strcmp(name, "ver") == 0) {
        // Version 2.5 gives 2 * 256 + 5 = 517, so versions can be compared as plain numbers.
        return (self->fwMajor << VersionShift) + self->fwMinor;
    } else if (std::strcmp(name, "min") == 0 && argumentCount >= 1) {
        return *std::min_element(arguments, end);
    } else if (std::strcmp(name, "max") == 0 && argumentCount >= 1) {
        return *std::max_element(arguments, end);
    } else if (std::strcmp(name, "in") == 0 && argumentCount >= 2) {
        // The first argument is looked for among the others: in(3, 1, 3) gives 1 and in(3, 1, 2)
        // gives 0.
        return std::find(arguments + 1, end, arguments[0]) != end ? 1 : 0;
    }
    *found = 0;
    return 0;
}

// Hidden items never show. Otherwise an item's own "show-if" decides alone, and the hidden rules
// are asked only for items without one.
bool DeviceDescription::isItemVisible(const DevPageItem& pageItem, uint32_t clockSeconds)
{
    if (pageItem.itemType == DevPageItem::Hidden)
        return false;
    if (!pageItem.showIf.isEmpty()) {
        bool error = false;
        const int32_t value = evaluate(pageItem.showIf.c_str(), &error);
        // An expression that fails makes the item blink: it shows in odd seconds and is gone in
        // even ones.
        return error ? (clockSeconds & 1) != 0 : value != 0;
    }
    const uint16_t bound = pageItem.boundParam();
    for (const DevHiddenRule& rule : hiddenRules) {
        const DevParam* param = findParam(rule.paramId);
        const int32_t value = param ? param->intValue() : 0;
        bool targets = false;
        bool valuesMatched = false;
        bool hasValuesNot = false;
        bool excluded = false;
        // One pass collects what the rule aims at and whether its values apply, so the order of
        // the pairs does not matter.
        for (const DevHiddenRule::Pair& pair : rule.pairs) {
            switch (pair.kind) {
            case DevHiddenRule::Values:
                // Without the parameter no value can match, so "values" does not hide anything
                // then, whereas "valuesNot" does.
                valuesMatched |= param && value == pair.value;
                break;
            case DevHiddenRule::ValuesNot:
                hasValuesNot = true;
                excluded |= param && value == pair.value;
                break;
            case DevHiddenRule::ParamGroup:
                // Group 0 means that the item belongs to no group, so a rule naming group 0 does
                // not catch it. The same holds below for items with no bound parameter.
                targets |=
                    pageItem.paramGroup != 0 && pageItem.paramGroup == (pair.value & ByteMask);
                break;
            default:
                targets |= bound != 0 && bound == (pair.value & WordMask);
                break;
            }
        }
        // With valuesNot 1 and 2, a parameter at 3 hides the item, while at 2 it stays unless
        // "values" matches. One rule that applies is enough to hide it.
        if (targets && (valuesMatched || (hasValuesNot && !excluded)))
            return false;
    }
    return true;
}

// The item's own readOnly locks any type. Beyond that, value items need a known parameter with
// FlagWrite, and inputs a known command with EnableSwitch.
bool DeviceDescription::isItemReadOnly(const DevPageItem& pageItem)
{
    if (pageItem.readOnly)
        return true;
    switch (pageItem.itemType) {
    case DevPageItem::OpenRow:
    case DevPageItem::Link:
    case DevPageItem::List:
    case DevPageItem::Command:
        return false;
    case DevPageItem::Int:
    case DevPageItem::Channel:
    case DevPageItem::Button:
    case DevPageItem::Time:
    case DevPageItem::Date:
    case DevPageItem::Text: {
        const DevParam* param = findParam(pageItem.paramId);
        return !(param && param->has(DevParam::FlagWrite));
    }
    case DevPageItem::Input: {
        const DevCommand* command = findCommand(pageItem.commandId);
        return !(command && (command->flags & DevCommand::EnableSwitch));
    }
    // Labels, bitmaps, charts and hidden items end here, as there is nothing to edit in them.
    default:
        return true;
    }
}

// Advances the counter of each item with a refresh period and requests a read when the period is
// reached. The result is true when at least one read was requested.
bool DeviceDescription::refreshTick(int elapsedMs)
{
    bool reached = false;
    for (DevPageItem& pageItem : items) {
        if (pageItem.refresh == 0) {
            pageItem.refreshCounter = 0;
            continue;
        }
        const auto counted = static_cast<int16_t>(pageItem.refreshCounter + elapsedMs);
        if (counted < pageItem.refresh) {
            pageItem.refreshCounter = counted;
            continue;
        }
        // The surplus is dropped: with a period of 1000 and ticks of 300, the fourth tick reaches
        // 1200 and counting starts again from 0, not from 200.
        pageItem.refreshCounter = 0;
        if (refreshesParam(pageItem.itemType) || refreshesSeries(pageItem.itemType)) {
            requestRead(pageItem);
            reached = true;
        }
    }
    return reached;
}

// Marks the item's parameter, or for a series as many neighbours as it has values. The next one is
// expected right behind the last: address 100 with size 2 leads to 102. A gap in the addresses
// ends the walk early.
void DeviceDescription::requestRead(const DevPageItem& pageItem)
{
    DevParam* param = findParam(pageItem.paramId);
    const int count = refreshesSeries(pageItem.itemType) ? pageItem.values : 1;
    for (int i = 0; i < count && param; ++i) {
        param->flags |= DevParam::FlagReadRequested;
        if (i + 1 < count)
            param = findParamByAddr(static_cast<uint16_t>(param->addr + param->size));
    }
}
