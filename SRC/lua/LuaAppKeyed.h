#pragma once

#include <cstdint>

// Records kept per application for the life of one Lua state, found by the
// application's identifier: a record is made (value-initialised) at the
// application's first use and kept until the table is cleared; when all
// places are taken, none is made. Applications of a state are those of the
// table and the ones that loaded or failed to: far fewer than the places.
// Firmware thread only.
template <class Record, int Capacity> class LuaAppKeyed
{
public:
    // The record of `appId`, made now when it has none; null when full.
    Record* of(int32_t appId)
    {
        for (int index = 0; index < count_; ++index) {
            if (ids_[index] == appId)
                return &records_[index];
        }
        if (count_ == Capacity)
            return nullptr;
        ids_[count_] = appId;
        records_[count_] = Record();
        return &records_[count_++];
    }
    // Its place in the table.
    int placeOf(const Record* record) const { return static_cast<int>(record - records_); }
    void clear() { count_ = 0; }

private:
    int32_t ids_[Capacity] = {};
    Record records_[Capacity] = {};
    int count_ = 0;
};
