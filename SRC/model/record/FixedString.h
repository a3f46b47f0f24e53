#pragma once

#include "platform/String.h"

// A String with its own fixed buffer of `Capacity` bytes (terminator
// included). Copies keep the capacity and take the text that fits, so a
// record holding one can be copied by value.
template <int Capacity> class FixedString : public String
{
    static_assert(Capacity >= 1 && Capacity <= String::MaxCapacity);

public:
    FixedString() : String(Capacity) {}
    FixedString(const FixedString& other) : String(Capacity) { assign(other); }
    FixedString& operator=(const FixedString& other)
    {
        assign(other);
        return *this;
    }
    using String::operator=;
};
