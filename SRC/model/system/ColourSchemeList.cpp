/*
 * Keeps the built-in colour schemes in a compile-time table and hands them out through one shared
 * list of pointers into it. The first select() fills the list; until then names() is empty, at()
 * returns null and indexOf() finds nothing. A lookup goes from id to list position to scheme.
 * Names are resolved only when asked for, so they follow the current language. clear() returns the
 * list to its unfilled state, and the next select() fills it again.
 */
#include "model/system/ColourSchemeList.h"

#include "platform/Locale.h"

namespace {

// Builds one table entry at compile time. The trailing {} zeroes the colour array first, so the 16
// colours passed for each scheme leave colors[16] at 0. More than 17 colours would write past the
// array, which the compiler rejects in a constant expression.
constexpr ColourScheme scheme(int32_t id, TextId name, std::initializer_list<uint32_t> c)
{
    ColourScheme s{id, {textNumber(name)}, ColourScheme::NameIsTextNumber, {}};
    int i = 0;
    for (uint32_t colour : c) {
        s.colors[i++] = colour;
    }
    return s;
}

// The order is that of the list, not of the ids: id 17 sits at index 2 and id 15 at index 4. A
// position must therefore be looked up with indexOf(), not computed from the id.
constexpr ColourScheme builtinSchemes[BuiltinColourSchemeCount] = {
    scheme(13, TextId::Blue,
           {0xFFFFF1E0, 0xFF000000, 0xFFBE0F00, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
            0x50000000, 0xFF0000FF, 0xFFFFFFFF, 0xFF035AFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFBE0F00,
            0xFFBE0F00, 0xFFF88800}),
    scheme(14, TextId::DarkBlue,
           {0xFF2F2F2F, 0xFFFFFFFF, 0xFFD25C2C, 0xFFFFFFFF, 0xFF4A4A4A, 0xFFFFFFFF, 0xFF4A4A4A,
            0x50FFFFFF, 0xFF8140FF, 0xFFFFFFFF, 0xFFE9CAC5, 0xFF4A4A4A, 0xFF4A4A4A, 0xFFD25C2C,
            0xFFFFFFFF, 0xFFFFFFFF}),
    scheme(17, TextId::Green,
           {0xFFC0DEC6, 0xFF000000, 0xFF028D32, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
            0x50000000, 0xFF1E2F9D, 0xFFFFFFFF, 0xFF035AFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF00AC21,
            0xFF000000, 0xFF000000}),
    scheme(18, TextId::DarkGreen,
           {0xFF2F2F2F, 0xFFFFFFFF, 0xFF00AC21, 0xFFFFFFFF, 0xFF4A4A4A, 0xFFFFFFFF, 0xFF4A4A4A,
            0x50FFFFFF, 0xFF8140FF, 0xFFFFFFFF, 0xFF63FF7E, 0xFF4A4A4A, 0xFF4A4A4A, 0xFF00AC21,
            0xFFFFFFFF, 0xFFFFFFFF}),
    scheme(15, TextId::Red,
           {0xFFCDCDF5, 0xFF000000, 0xFF536DFD, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
            0x50000000, 0xFF1B11DB, 0xFFFFFFFF, 0xFF0E06A9, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF536DFD,
            0xFF000000, 0xFF000000}),
    scheme(16, TextId::DarkRed,
           {0xFF2F2F2F, 0xFFFFFFFF, 0xFF536DFD, 0xFFFFFFFF, 0xFF4A4A4A, 0xFFFFFFFF, 0xFF4A4A4A,
            0x50FFFFFF, 0xFF8140FF, 0xFFFFFFFF, 0xFF7178FF, 0xFF4A4A4A, 0xFF4A4A4A, 0xFF536DFD,
            0xFFFFFFFF, 0xFFFFFFFF}),
    scheme(19, TextId::Orange,
           {0xFF9FE1FF, 0xFF000000, 0xFF2B5EEC, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
            0x50000000, 0xFFFE5A3D, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF3092F4,
            0xFF000000, 0xFF000000}),
    scheme(20, TextId::DarkOrange,
           {0xFF2F2F2F, 0xFFFFFFFF, 0xFF3092F4, 0xFFFFFFFF, 0xFF4A4A4A, 0xFFFFFFFF, 0xFF4A4A4A,
            0x50FFFFFF, 0xFF8140FF, 0xFFFFFFFF, 0xFF9FE1FF, 0xFF4A4A4A, 0xFF4A4A4A, 0xFF3092F4,
            0xFFFFFFFF, 0xFFFFFFFF}),
    scheme(21, TextId::Gray,
           {0xFF7E7E7E, 0xFF000000, 0xFF383838, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
            0x50000000, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF383838,
            0xFF000000, 0xFF000000}),
    scheme(22, TextId::Dark,
           {0xFF2F2F2F, 0xFFFFFFFF, 0xFF909090, 0xFFFFFFFF, 0xFF4A4A4A, 0xFFFFFFFF, 0xFF4A4A4A,
            0x50000000, 0xFF8140FF, 0xFFFFFFFF, 0xFFE9CAC5, 0xFF4A4A4A, 0xFF4A4A4A, 0xFF909090,
            0xFFFFFFFF, 0xFFFFFFFF}),
};

} // namespace

const char* ColourScheme::displayName() const
{
    // The kind is tested first because it tells which member of the union holds the value.
    if (nameKind == NameIsTextNumber) {
        return appLocale().text(textIdFromNumber(name.textNumber)).c_str();
    }
    return name.text ? name.text : "";
}

const ColourScheme* builtinColourSchemes()
{
    return builtinSchemes;
}

const ColourScheme* ColourSchemeList::select(int id)
{
    if (!filled_) {
        fill();
    }
    selected_ = 0;
    if (schemes_.isEmpty()) {
        return nullptr;
    }
    // Only the low byte counts: 273 (0x111) becomes 17 and finds index 2. Index 0 and the
    // not-found result -1 both keep the 0 set above.
    const int index = indexOf(id & 0xFF);
    if (index > 0) {
        selected_ = index;
    }
    return schemes_[static_cast<uint16_t>(selected_)];
}

const Vector<const char*>& ColourSchemeList::names()
{
    names_.clear();
    for (const ColourScheme* s : schemes_) {
        names_.append(s->displayName());
    }
    return names_;
}

void ColourSchemeList::clear()
{
    schemes_.clear();
    names_.clear();
    filled_ = 0;
    selected_ = -1;
}

int ColourSchemeList::indexOf(int id) const
{
    for (uint16_t i = 0; i < schemes_.count(); ++i) {
        if (schemes_[i]->id == id) {
            return i;
        }
    }
    return -1;
}

const ColourScheme* ColourSchemeList::at(int index) const
{
    // The range check has to precede the cast, which would turn -1 into 65535.
    if (index < 0 || index >= schemes_.count()) {
        return nullptr;
    }
    return schemes_[static_cast<uint16_t>(index)];
}

void ColourSchemeList::fill()
{
    // Starting from empty keeps a repeated fill from doubling the entries. It also resets
    // selected_ to -1, so select() sets the selection only after filling.
    clear();
    for (const ColourScheme& s : builtinSchemes) {
        schemes_.append(&s);
    }
    filled_ = 1;
}

ColourSchemeList& colourSchemeList()
{
    static ColourSchemeList list;
    return list;
}
