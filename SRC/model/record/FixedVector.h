#pragma once

#include "platform/Vector.h"

#include <cstdint>

// A Vector created with the maximum `Capacity`, fixed, its storage allocated
// at once. Copies keep their own storage: a copy takes the source's elements
// and sorted flag, and stays empty when its storage is too small for them.
template <typename T, uint16_t Capacity> class FixedVector : public Vector<T>
{
public:
    FixedVector() : Vector<T>(Capacity, true) {}
    FixedVector(const FixedVector& other) : Vector<T>(Capacity, true) { *this = other; }
    FixedVector& operator=(const FixedVector& other)
    {
        if (this != &other) {
            if (other.count() <= this->capacity()) {
                Vector<T>::operator=(other);
            } else {
                this->clear();
            }
        }
        return *this;
    }
};
