#pragma once

// The built-in colour schemes of the firmware's screens and the global list
// that selects one by id. Colours are 0xAABBGGRR (alpha 255 = opaque).
//
// Used on the firmware thread only.

#include "platform/Vector.h"

#include <cstdint>

struct ColourScheme
{
    static constexpr int ColourCount = 17; // colour 16 is unused (0)
    static constexpr int32_t NameIsTextNumber = 1;

    int32_t id; // 13..22
    union {
        int32_t textNumber; // nameKind == NameIsTextNumber: a Locale text number
        const char* text;   // otherwise: the scheme's own name
    } name;
    int32_t nameKind;
    uint32_t colors[ColourCount];

    // The display name: the Locale text in the current language, or the own text.
    const char* displayName() const;
};

// The ten built-in schemes in list order: Blue, Dark Blue, Green, Dark Green,
// Red, Dark Red, Orange, Dark Orange, Gray, Dark.
constexpr int BuiltinColourSchemeCount = 10;
const ColourScheme* builtinColourSchemes();

class ColourSchemeList
{
public:
    ColourSchemeList() = default;
    ~ColourSchemeList() { clear(); }
    ColourSchemeList(const ColourSchemeList&) = delete;
    ColourSchemeList& operator=(const ColourSchemeList&) = delete;

    // Fills the list with the built-in schemes on first use, then selects the
    // scheme whose id equals the low byte of `id` and returns it. An unknown
    // id selects and returns the first scheme (index 0); null only when the
    // list is empty.
    const ColourScheme* select(int id);
    // The scheme names in list order, rebuilt on every call (Locale texts in
    // the current language). The pointers stay valid until the next call or
    // the next language load.
    const Vector<const char*>& names();
    // Empties both lists, clears the filled flag and the selection (-1).
    void clear();

    bool isFilled() const { return filled_ != 0; }
    int count() const { return schemes_.count(); }
    // Index of the selected scheme, -1 before the first selection.
    int selectedIndex() const { return selected_; }
    // Index of the scheme with that id, -1 when none (or the list is empty).
    int indexOf(int id) const;
    // Scheme `index`, null when the index is not below count().
    const ColourScheme* at(int index) const;

private:
    void fill();

    uint8_t filled_ = 0;
    int32_t selected_ = -1;
    Vector<const ColourScheme*> schemes_;
    Vector<const char*> names_;
};

// The one list of the firmware.
ColourSchemeList& colourSchemeList();
