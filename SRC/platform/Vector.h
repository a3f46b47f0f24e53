#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

// How a Vector orders its elements. The default uses operator< of the element
// (and of the key for find()). Specialise VectorOrder<T> for a record, or pass
// another order as Vector's second template argument. An order provides:
//   static int compare(const T& a, const T& b);          // <0, 0, >0
//   template <typename Key>
//   static int compareKey(const Key& key, const T& e);   // <0, 0, >0
// and may declare `static constexpr VectorSort sort = VectorSort::HalvingGap;`
// to use the halving-gap exchange sort instead of the Shell sort.
enum class VectorSort : uint8_t
{
    Shell,
    HalvingGap
};

template <typename T> struct VectorOrder
{
    static int compare(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }
    template <typename Key> static int compareKey(const Key& key, const T& element)
    {
        return key < element ? -1 : (element < key ? 1 : 0);
    }
};

// The firmware's growable array. Storage comes from the C runtime allocator.
// Appends grow the storage by 8 elements; at() grows it to exactly index + 1.
// Sorting is lazy: find() sorts when the sorted flag is clear.
//
// Results: 0 = done, 1 = refused (fixed, maximum reached or allocation
// failed); a refused operation leaves the elements unchanged.
template <typename T, typename Order = VectorOrder<T>> class Vector
{
public:
    enum Flag : uint8_t
    {
        FlagSorted = 0x01,      // elements are in order; cleared by appends and growth
        FlagFixed = 0x02,       // the storage is never reallocated
        FlagAllocFailed = 0x04, // a reallocation failed (never cleared)
        FlagOutOfRange = 0x08,  // at() was asked for an index >= count (never cleared)
    };
    static constexpr uint16_t GrowStep = 8;

    // Empty, with storage for 8 elements (capacity 0 when that fails).
    Vector() { reserveInitial(GrowStep); }
    // Empty with a maximum element count (0 = none). A fixed vector reserves
    // its maximum at once and never reallocates.
    explicit Vector(uint16_t maximum, bool fixed = false) : maximum_(maximum)
    {
        if (fixed) {
            flags_ = FlagFixed;
            reserveInitial(maximum);
        } else {
            reserveInitial(maximum != 0 && maximum < GrowStep ? maximum : GrowStep);
        }
    }
    // New storage (8, or the source's capacity when it holds more than 8) with a
    // copy of every element, the source's count, maximum and sorted flag.
    Vector(const Vector& other) : maximum_(other.maximum_)
    {
        reserveInitial(other.count_ > GrowStep ? other.capacity_ : GrowStep);
        copyElementsFrom(other);
    }
    // Becomes a copy as the copy constructor makes it; a fixed vector keeps its
    // storage and takes the elements that fit (FlagAllocFailed when some do not).
    Vector& operator=(const Vector& other)
    {
        if (this == &other) {
            return *this;
        }
        clear();
        if (!isFixed()) {
            maximum_ = other.maximum_;
            if (capacity_ < other.count_ && grow(other.count_) != 0) {
                return *this;
            }
        }
        copyElementsFrom(other);
        return *this;
    }
    ~Vector()
    {
        destroyRange(0, count_);
        std::free(items_);
    }

    // --- Access ---
    uint16_t count() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    uint16_t capacity() const { return capacity_; }
    uint16_t maximum() const { return maximum_; }
    uint8_t flags() const { return flags_; }
    bool isSorted() const { return (flags_ & FlagSorted) != 0; }
    bool isFixed() const { return (flags_ & FlagFixed) != 0; }
    bool allocFailed() const { return (flags_ & FlagAllocFailed) != 0; }
    bool outOfRange() const { return (flags_ & FlagOutOfRange) != 0; }
    // Element access for an index below count() (checked by the caller).
    T& operator[](uint16_t index)
    {
        assert(index < count_);
        return items_[index];
    }
    const T& operator[](uint16_t index) const
    {
        assert(index < count_);
        return items_[index];
    }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

    // --- Changes ---
    // Stores a copy behind the last element. When full: refused if fixed or
    // the maximum is reached, else grows to count + 8 (at most the maximum).
    int append(const T& element) { return appendWith(element); }
    int append(T&& element) { return appendWith(std::move(element)); }

    // Element `index`; an index at or beyond the count sets FlagOutOfRange and
    // grows the vector to exactly index + 1 elements, the new ones default
    // constructed (clears FlagSorted). Returns null, changing nothing, when it
    // cannot grow: fixed, beyond the maximum, or the allocation failed
    // (FlagAllocFailed).
    T* at(uint16_t index)
    {
        if (index < count_) {
            return &items_[index];
        }
        flags_ |= FlagOutOfRange;
        if (isFixed() || exceedsMaximum(index + 1u)) {
            return nullptr;
        }
        if (capacity_ < index + 1u && grow(index + 1u) != 0) {
            return nullptr;
        }
        constructDefaults(index + 1u);
        return &items_[index];
    }

    // Sets the count to n: destroys the elements behind n, default constructs
    // new ones; storage grows to exactly n when needed and never shrinks.
    // Refused if fixed, n exceeds the maximum, or the allocation failed.
    int resize(uint16_t n)
    {
        if (isFixed() || exceedsMaximum(n)) {
            return 1;
        }
        if (n <= count_) {
            destroyRange(n, count_);
            count_ = n;
            return 0;
        }
        if (capacity_ < n && grow(n) != 0) {
            return 1;
        }
        constructDefaults(n);
        return 0;
    }

    // Destroys every element (also for a fixed vector); keeps the storage.
    void clear()
    {
        destroyRange(0, count_);
        count_ = 0;
    }

    // Removes element `index`, moving the later ones down; 1 when out of range.
    int removeAt(uint16_t index)
    {
        if (index >= count_) {
            return 1;
        }
        for (uint16_t i = index; i + 1u < count_; ++i) {
            items_[i] = std::move(items_[i + 1]);
        }
        destroyRange(count_ - 1, count_);
        --count_;
        return 0;
    }

    // --- Order ---
    // Puts the elements in Order and sets FlagSorted (not stable).
    void sort()
    {
        if constexpr (usesHalvingGapSort()) {
            halvingGapSort();
        } else {
            shellSort();
        }
        flags_ |= FlagSorted;
    }

    // Index of the element whose key equals `key`, or -1. Sorts first when the
    // sorted flag is clear; an empty vector gives -1 without sorting.
    template <typename Key> int find(const Key& key)
    {
        if (count_ == 0) {
            return -1;
        }
        if (!isSorted()) {
            sort();
        }
        int low = 0;
        int high = count_ - 1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            const int order = Order::compareKey(key, items_[middle]);
            if (order == 0) {
                return middle;
            }
            if (order < 0) {
                high = middle - 1;
            } else {
                low = middle + 1;
            }
        }
        return -1;
    }

private:
    static constexpr bool usesHalvingGapSort()
    {
        if constexpr (requires { Order::sort; }) {
            return Order::sort == VectorSort::HalvingGap;
        } else {
            return false;
        }
    }
    static bool greater(const T& a, const T& b) { return Order::compare(a, b) > 0; }

    bool exceedsMaximum(unsigned n) const { return maximum_ != 0 && n > maximum_; }

    void reserveInitial(uint16_t n)
    {
        if (n == 0) {
            return;
        }
        items_ = static_cast<T*>(std::malloc(sizeof(T) * n));
        capacity_ = items_ ? n : 0;
    }

    // Moves the elements into storage of exactly n elements; 1 (with
    // FlagAllocFailed) when the allocation fails.
    int grow(unsigned n)
    {
        T* storage = nullptr;
        if constexpr (std::is_trivially_copyable_v<T>) {
            storage = static_cast<T*>(std::realloc(items_, sizeof(T) * n));
        } else {
            storage = static_cast<T*>(std::malloc(sizeof(T) * n));
            if (storage) {
                for (uint16_t i = 0; i < count_; ++i) {
                    new (&storage[i]) T(std::move_if_noexcept(items_[i]));
                }
                destroyRange(0, count_);
                std::free(items_);
            }
        }
        if (!storage) {
            flags_ |= FlagAllocFailed;
            return 1;
        }
        items_ = storage;
        capacity_ = static_cast<uint16_t>(n);
        return 0;
    }

    template <typename Element> int appendWith(Element&& element)
    {
        if (exceedsMaximum(count_ + 1u)) {
            return 1;
        }
        if (count_ >= capacity_) {
            if (isFixed()) {
                return 1;
            }
            unsigned n = count_ + GrowStep;
            if (maximum_ != 0 && maximum_ < n) {
                n = maximum_;
            }
            if (n > UINT16_MAX || grow(n) != 0) {
                return 1;
            }
        }
        new (&items_[count_]) T(std::forward<Element>(element));
        ++count_;
        flags_ &= ~FlagSorted;
        return 0;
    }

    // Default constructs elements from the count up to n - 1; count becomes n.
    void constructDefaults(unsigned n)
    {
        for (unsigned i = count_; i < n; ++i) {
            new (&items_[i]) T();
        }
        count_ = static_cast<uint16_t>(n);
        flags_ &= ~FlagSorted;
    }

    void destroyRange(uint16_t from, uint16_t to)
    {
        for (uint16_t i = from; i < to; ++i) {
            items_[i].~T();
        }
    }

    // Appends copies of the other's elements (as many as fit) and takes its
    // sorted flag; expects this vector to be empty.
    void copyElementsFrom(const Vector& other)
    {
        const uint16_t n = other.count_ < capacity_ ? other.count_ : capacity_;
        if (n < other.count_) {
            flags_ |= FlagAllocFailed;
        }
        for (uint16_t i = 0; i < n; ++i) {
            new (&items_[i]) T(other.items_[i]);
        }
        count_ = n;
        flags_ = static_cast<uint8_t>((flags_ & ~FlagSorted) | (other.flags_ & FlagSorted));
    }

    // Shell sort with the gaps 701, 301, 132, 57, 23, 10, 4, 1; starts at 23
    // when the count is below 58.
    void shellSort()
    {
        static constexpr uint16_t gaps[] = {701, 301, 132, 57, 23, 10, 4, 1};
        const int first = count_ < 58 ? 4 : 0;
        for (int g = first; g < 8; ++g) {
            const uint16_t gap = gaps[g];
            for (unsigned j = gap; j < count_; ++j) {
                T taken(std::move(items_[j]));
                unsigned k = j;
                while (k >= gap && greater(items_[k - gap], taken)) {
                    items_[k] = std::move(items_[k - gap]);
                    k -= gap;
                }
                items_[k] = std::move(taken);
            }
        }
    }

    // Gaps count/2, count/4, ..., 1; each out-of-order pair is swapped,
    // stepping back by the gap.
    void halvingGapSort()
    {
        for (int gap = count_ / 2; gap > 0; gap /= 2) {
            for (int i = 0; i + gap < count_; ++i) {
                for (int j = i; j >= 0 && greater(items_[j], items_[j + gap]); j -= gap) {
                    std::swap(items_[j], items_[j + gap]);
                }
            }
        }
    }

    T* items_ = nullptr;
    uint16_t count_ = 0;
    uint16_t capacity_ = 0;
    uint16_t maximum_ = 0;
    uint8_t flags_ = 0;
};
