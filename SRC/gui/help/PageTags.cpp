/*
 * Maps an element name in any case to its index in Tags by binary search, relying on an order
 * checked at compile time.
 */
#include "gui/help/PageTags.h"

#include <algorithm>
#include <cctype>

namespace page_tags {

namespace {

constexpr size_t LongestName = 10;

constexpr bool sortedAndShort()
{
    // The strict comparison also rejects duplicate names.
    for (uint8_t id = 0; id < Count; ++id)
        if (Tags[id].name.size() > LongestName || (id > 0 && !(Tags[id - 1].name < Tags[id].name)))
            return false;
    return true;
}
static_assert(sortedAndShort(), "find() searches the names in order");

} // namespace

uint8_t find(const char* name, size_t length)
{
    // Bounds the copy into lower; no table name is longer.
    if (length == 0 || length > LongestName)
        return Other;
    char lower[LongestName];
    for (size_t i = 0; i < length; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    const std::string_view key(lower, length);
    const Tag* end = Tags + Count;
    const Tag* found = std::lower_bound(
        Tags, end, key, [](const Tag& tag, std::string_view k) { return tag.name < k; });
    // The search may stop at a greater name: bold lands on br, giving Other.
    return found != end && found->name == key ? static_cast<uint8_t>(found - Tags) : Other;
}

} // namespace page_tags
