#pragma once

#include "platform/Vector.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

// The item arrays of ModelRuntime run parallel to the record's lists: entry
// i belongs to item i. These keep them in step when a list loses an item or
// is sorted; an appended item finds its entry at the defaults.

// Entry `index` leaves with its item: the later entries move up and the last
// one returns to the defaults.
template <typename Entry, size_t N> void removeRuntimeEntry(Entry (&entries)[N], size_t index)
{
    if (index >= N) {
        return;
    }
    std::move(entries + index + 1, entries + N, entries + index);
    entries[N - 1] = Entry();
}

// The entry of `item`, an element of `list`.
template <typename Entry, size_t N, typename List, typename Item>
Entry& runtimeEntryOf(Entry (&entries)[N], const List& list, const Item& item)
{
    const ptrdiff_t index = &item - list.begin();
    assert(index >= 0 && index < list.count() && static_cast<size_t>(index) < N);
    return entries[index];
}

// Every entry back to the defaults (the list was emptied).
template <typename Entry, size_t N> void resetRuntimeEntries(Entry (&entries)[N])
{
    std::fill(entries, entries + N, Entry());
}

namespace runtime_arrays {

// An item with the position it had before the sort.
template <typename Record> struct Positioned
{
    Record record;
    uint16_t position;
};

// Orders positioned items as their list orders the items, so that the sort
// makes the same moves.
template <typename Record> struct PositionedOrder
{
    static int compare(const Positioned<Record>& a, const Positioned<Record>& b)
    {
        return VectorOrder<Record>::compare(a.record, b.record);
    }
    template <typename Key> static int compareKey(const Key& key, const Positioned<Record>& e)
    {
        return VectorOrder<Record>::compareKey(key, e.record);
    }
    static constexpr VectorSort sort = [] {
        if constexpr (requires { VectorOrder<Record>::sort; }) {
            return VectorOrder<Record>::sort;
        } else {
            return VectorSort::Shell;
        }
    }();
};

} // namespace runtime_arrays

// Sorts `list` as list.sort() does and moves each runtime entry to its
// item's new position. A list with more items than entries is sorted alone.
template <typename Record, typename Entry, size_t N>
void sortWithRuntime(Vector<Record>& list, Entry (&entries)[N])
{
    using namespace runtime_arrays;
    const uint16_t count = list.count();
    if (count > N) {
        list.sort();
        return;
    }
    Vector<Positioned<Record>, PositionedOrder<Record>> tagged(count, true);
    for (uint16_t i = 0; i < count; ++i) {
        tagged.append(Positioned<Record>{list[i], i});
    }
    if (tagged.count() != count) {
        list.sort();
        return;
    }
    tagged.sort();
    Entry before[N];
    std::move(entries, entries + N, before);
    for (uint16_t i = 0; i < count; ++i) {
        list[i] = tagged[i].record;
        entries[i] = std::move(before[tagged[i].position]);
    }
    list.sort(); // sets the sorted flag; the items are in order already
}
