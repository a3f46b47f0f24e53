#pragma once

#include "model/record/RecordDefaults.h"
#include "model/record/SwitchItem.h"
#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// Field tables: each saved field of a record declared once, as one line of
// a constexpr table, with its file key, where it lives in the record, its
// type, range and default. The same table clears and copies the fields
// (FieldTable.cpp) and reads and writes them in the model file
// (model/files/ModelFileFields.h); screens take a field's range from it
// (fieldRange()).
//
// Fields are reached through an accessor that answers the field's bytes and
// are only ever read and written with memcpy, so they may be members of
// packed records.

enum class FieldType : uint8_t
{
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Switch,   // SwitchItem, the text form in the file
    Text,     // String (FixedString included)
    Chars,    // a zero-terminated char array of `size` bytes
    CutChars, // Chars; a longer text from the file is cut to fit
    Custom,   // a member of irregular layout, handled by its hooks
};

// How an integer from the file becomes the field's value.
enum class FieldRead : uint8_t
{
    Clamp, // limited to [low, high]
    Wrap,  // taken as it is, cut to the field's width
    Flag,  // any non-zero value is 1
    // Control sources: a malformed text leaves the item unchanged (else it
    // is left cleared).
    Strict,
};

// Which clear() resets the field.
enum class FieldClear : uint8_t
{
    Always,  // every clear
    Content, // the full clear only (names, control sources)
    Never,   // kept by every clear
};

struct FieldRange
{
    int32_t low;
    int32_t high;
};

// The hand-written code of a Custom field. Null clear and copy hooks: the
// member's fields are not the record's own (or are cleared and copied with
// another row).
struct FieldHooks
{
    void (*read)(void* record, JsonObject* section);
    int (*write)(JsonDoc& writer, const void* record);
    void (*clear)(void* record, bool full);
    void (*copy)(void* to, const void* from);
};

// One field: one value, or for `count` > 1 an array member of that many
// elements, each with the field's range and default. Integer fields with a
// `mask` hold their value in those bits of
// the word (shifted to the mask's lowest bit); a mask of 0 is the whole word.
struct FieldSpec
{
    const char* key = nullptr;
    void* (*at)(void* record) = nullptr;
    FieldType type = FieldType::Custom;
    FieldRead read = FieldRead::Wrap;
    FieldClear clear = FieldClear::Always;
    uint8_t size = 0;          // Chars: the array's size
    uint8_t count = 1;         // integers and Switch: elements of an array member
    uint8_t stride = 0;        // bytes from one element to the next; 0 = the element's size
    uint32_t mask = 0;         // integers: the bits that hold the value, 0 = all
    FieldRange range = {0, 0}; // integers: the valid values (screens, Clamp reading)
    int32_t value = 0;         // integers: the default; Switch: the default flags byte
    // Integer arrays: the default of each element (null: `value` for all).
    const int32_t* values = nullptr;
    const char* text = ""; // Text and Chars: the default
    // Text and Chars: a text the field may take; null takes every text.
    bool (*accepts)(const char* text) = nullptr;
    const FieldHooks* hooks = nullptr; // Custom
    // Integers: takes a value read from the file in place of the field
    // (a setter with its side effects); null stores it in the field.
    void (*store)(void* record, int32_t value) = nullptr;
};

// The fields of a record of type Record; the tables are arrays of these.
template <typename Record> struct Field : FieldSpec
{
};

namespace field_detail {

template <typename M> struct MemberTraits;
template <typename C, typename T> struct MemberTraits<T C::*>
{
    using Class = C;
    using Type = T;
};

// A field is reached from the record through a path of members (a member of
// a member ...). walk() names its type; addressOf() finds it without binding
// a reference to the field itself, which may be a member of a packed record.
template <typename T> T& walk(T& object)
{
    return object;
}
template <auto Member, auto... Rest, typename T> auto& walk(T& object)
{
    return walk<Rest...>(object.*Member);
}

template <auto Member, typename T> void* addressOf(T& object)
{
    return &(object.*Member);
}
template <auto Member, auto Next, auto... Rest, typename T> void* addressOf(T& object)
{
    return addressOf<Next, Rest...>(object.*Member);
}

template <auto First, auto...> struct PathTraits
{
    using Class = typename MemberTraits<decltype(First)>::Class;
};
template <auto... Path> using ClassOf = typename PathTraits<Path...>::Class;
template <auto... Path>
using TypeOf = std::remove_reference_t<decltype(walk<Path...>(std::declval<ClassOf<Path...>&>()))>;

template <typename T> constexpr FieldType integerType()
{
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "an integer field of at most 32 bits");
    if constexpr (sizeof(T) == 1) {
        return std::is_signed_v<T> ? FieldType::Int8 : FieldType::UInt8;
    } else if constexpr (sizeof(T) == 2) {
        return std::is_signed_v<T> ? FieldType::Int16 : FieldType::UInt16;
    } else {
        return std::is_signed_v<T> ? FieldType::Int32 : FieldType::UInt32;
    }
}

// The valid values of an integer type as a file holds them (32-bit values
// as signed integers).
template <typename T> constexpr FieldRange typeRange()
{
    if constexpr (sizeof(T) == 4) {
        return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    } else {
        return {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
    }
}

template <auto... Path> void* memberAt(void* record)
{
    return addressOf<Path...>(*static_cast<ClassOf<Path...>*>(record));
}

// Element `Index` of an array member.
template <auto Member, int Index> void* elementAt(void* record)
{
    return &(static_cast<ClassOf<Member>*>(record)->*Member)[Index];
}

// Member `Member` of element 0 of the array of records `Array`.
template <auto Array, auto Member> void* columnAt(void* record)
{
    return &((static_cast<ClassOf<Array>*>(record)->*Array)[0].*Member);
}

// A String member, reached as its String base.
template <auto... Path> void* textAt(void* record)
{
    String* text = static_cast<TypeOf<Path...>*>(memberAt<Path...>(record));
    return text;
}

template <typename Record, typename T>
constexpr Field<Record> integerField(const char* key, void* (*at)(void*), FieldRead read,
                                     FieldRange range, int32_t value, uint32_t mask = 0,
                                     uint8_t count = 1)
{
    return {{.key = key,
             .at = at,
             .type = integerType<T>(),
             .read = read,
             .count = count,
             .mask = mask,
             .range = range,
             .value = value}};
}

template <typename F> struct HookTraits;
template <typename R, typename... A> struct HookTraits<void (*)(R&, A...)>
{
    using Record = R;
};

template <typename Record, auto F> constexpr void (*clearHook())(void*, bool)
{
    if constexpr (std::is_null_pointer_v<decltype(F)>) {
        return nullptr;
    } else {
        return [](void* record, bool full) { F(*static_cast<Record*>(record), full); };
    }
}

template <typename Record, auto F> constexpr void (*copyHook())(void*, const void*)
{
    if constexpr (std::is_null_pointer_v<decltype(F)>) {
        return nullptr;
    } else {
        return [](void* to, const void* from) {
            F(*static_cast<Record*>(to), *static_cast<const Record*>(from));
        };
    }
}

// The type-erased hooks of one Custom field; `Clear` and `Copy` may be
// nullptr.
template <auto Read, auto Write, auto Clear, auto Copy> struct Hooks
{
    using Record = typename HookTraits<decltype(Read)>::Record;

    static constexpr FieldHooks table{
        [](void* record, JsonObject* section) { Read(*static_cast<Record*>(record), section); },
        [](JsonDoc& writer, const void* record) {
            return Write(writer, *static_cast<const Record*>(record));
        },
        clearHook<Record, Clear>(), copyHook<Record, Copy>()};
};

template <typename S> struct SetterTraits;
template <typename C, typename A> struct SetterTraits<void (C::*)(A)>
{
    using Class = C;
    using Arg = A;
};

// Hands a value read from the file to the record's setter.
template <auto Setter> void callSetter(void* record, int32_t value)
{
    using Traits = SetterTraits<decltype(Setter)>;
    (static_cast<typename Traits::Class*>(record)->*Setter)(
        static_cast<typename Traits::Arg>(value));
}

} // namespace field_detail

// --- Table lines ---

// An integer limited to [low, high] when read.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> intField(const char* key, int32_t low, int32_t high,
                                                         int32_t value)
{
    using T = field_detail::TypeOf<Path...>;
    return field_detail::integerField<field_detail::ClassOf<Path...>, T>(
        key, field_detail::memberAt<Path...>, FieldRead::Clamp, {low, high}, value);
}

// An integer taken as it is (identifiers, bytes cut to 8 bits); `range` is
// what the screens offer.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>>
rawField(const char* key, int32_t value,
         FieldRange range = field_detail::typeRange<field_detail::TypeOf<Path...>>())
{
    using T = field_detail::TypeOf<Path...>;
    return field_detail::integerField<field_detail::ClassOf<Path...>, T>(
        key, field_detail::memberAt<Path...>, FieldRead::Wrap, range, value);
}

// A 0/1 value in a field of its own.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> flagField(const char* key, bool on)
{
    using T = field_detail::TypeOf<Path...>;
    return field_detail::integerField<field_detail::ClassOf<Path...>, T>(
        key, field_detail::memberAt<Path...>, FieldRead::Flag, {0, 1}, on ? 1 : 0);
}

// A 0/1 value in the bits `mask` of a flags word.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> bitField(const char* key, uint32_t mask, bool on)
{
    using T = field_detail::TypeOf<Path...>;
    return field_detail::integerField<field_detail::ClassOf<Path...>, T>(
        key, field_detail::memberAt<Path...>, FieldRead::Flag, {0, 1}, on ? 1 : 0, mask);
}

// An integer in the bits `mask` of a word, limited to [low, high] when read.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> bitsField(const char* key, uint32_t mask,
                                                          int32_t low, int32_t high, int32_t value)
{
    using T = field_detail::TypeOf<Path...>;
    return field_detail::integerField<field_detail::ClassOf<Path...>, T>(
        key, field_detail::memberAt<Path...>, FieldRead::Clamp, {low, high}, value, mask);
}

// An integer in the bits `mask` of a word, taken as it is (cut to the bits);
// `range` is what the screens offer.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> rawBitsField(const char* key, uint32_t mask,
                                                             int32_t value, FieldRange range)
{
    using T = field_detail::TypeOf<Path...>;
    return field_detail::integerField<field_detail::ClassOf<Path...>, T>(
        key, field_detail::memberAt<Path...>, FieldRead::Wrap, range, value, mask);
}

// Element `Index` of an integer array member, limited to [low, high].
template <auto Member, int Index>
constexpr Field<field_detail::ClassOf<Member>> elementField(const char* key, int32_t low,
                                                            int32_t high, int32_t value)
{
    using T = std::remove_extent_t<field_detail::TypeOf<Member>>;
    return field_detail::integerField<field_detail::ClassOf<Member>, T>(
        key, field_detail::elementAt<Member, Index>, FieldRead::Clamp, {low, high}, value);
}

// A 0/1 value in the bits `mask` of element `Index` of an array of flag
// words.
template <auto Member, int Index>
constexpr Field<field_detail::ClassOf<Member>> elementBitField(const char* key, uint32_t mask,
                                                               bool on)
{
    using T = std::remove_extent_t<field_detail::TypeOf<Member>>;
    return field_detail::integerField<field_detail::ClassOf<Member>, T>(
        key, field_detail::elementAt<Member, Index>, FieldRead::Flag, {0, 1}, on ? 1 : 0, mask);
}

// An integer limited to [low, high] when read, then handed to `Setter` (a
// member function taking the value) instead of being stored directly.
template <auto Member, auto Setter>
constexpr Field<field_detail::ClassOf<Member>> setterField(const char* key, int32_t low,
                                                           int32_t high, int32_t value)
{
    Field<field_detail::ClassOf<Member>> field = intField<Member>(key, low, high, value);
    field.store = field_detail::callSetter<Setter>;
    return field;
}

// A 0/1 value handed to `Setter` when read.
template <auto Member, auto Setter>
constexpr Field<field_detail::ClassOf<Member>> setterFlagField(const char* key, bool on)
{
    Field<field_detail::ClassOf<Member>> field = flagField<Member>(key, on);
    field.store = field_detail::callSetter<Setter>;
    return field;
}

// An array member of integers, each limited to [low, high] and `value` by
// default. Read: the elements from the start, a missing one (or one of
// another JSON type) leaves its field unchanged.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> arrayField(const char* key, int32_t low,
                                                           int32_t high, int32_t value)
{
    using A = field_detail::TypeOf<Path...>;
    static_assert(std::is_array_v<A> && std::extent_v<A> <= UINT8_MAX);
    return field_detail::integerField<field_detail::ClassOf<Path...>, std::remove_extent_t<A>>(
        key, field_detail::memberAt<Path...>, FieldRead::Clamp, {low, high}, value, 0,
        static_cast<uint8_t>(std::extent_v<A>));
}

// An array member of integers, each limited to [low, high], element i
// `values[i]` by default.
template <auto... Path, size_t Count>
constexpr Field<field_detail::ClassOf<Path...>>
arrayField(const char* key, int32_t low, int32_t high, const int32_t (&values)[Count])
{
    static_assert(Count == std::extent_v<field_detail::TypeOf<Path...>>);
    Field<field_detail::ClassOf<Path...>> field = arrayField<Path...>(key, low, high, values[0]);
    field.values = values;
    return field;
}

// One integer member `Member` of every record of the array member `Array`
// (a column of a table of records), each limited to [low, high] and `value`
// by default; read and written as an array member, like arrayField().
template <auto Array, auto Member>
constexpr Field<field_detail::ClassOf<Array>> columnField(const char* key, int32_t low,
                                                          int32_t high, int32_t value)
{
    using A = field_detail::TypeOf<Array>;
    using T = field_detail::TypeOf<Member>;
    static_assert(std::is_array_v<A> && std::extent_v<A> <= UINT8_MAX);
    static_assert(sizeof(std::remove_extent_t<A>) <= UINT8_MAX);
    Field<field_detail::ClassOf<Array>> field =
        field_detail::integerField<field_detail::ClassOf<Array>, T>(
            key, field_detail::columnAt<Array, Member>, FieldRead::Clamp, {low, high}, value, 0,
            static_cast<uint8_t>(std::extent_v<A>));
    field.stride = static_cast<uint8_t>(sizeof(std::remove_extent_t<A>));
    return field;
}

// An array member of control sources, each the cleared item with the flags
// byte `flags` by default.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>>
switchArrayField(const char* key, uint8_t flags = SwitchDefaults::Plain)
{
    using A = field_detail::TypeOf<Path...>;
    static_assert(std::is_same_v<std::remove_extent_t<A>, SwitchItem>);
    return {{.key = key,
             .at = field_detail::memberAt<Path...>,
             .type = FieldType::Switch,
             .count = static_cast<uint8_t>(std::extent_v<A>),
             .value = flags}};
}

// A control source; its default is the cleared item with the flags byte
// `flags` (see SwitchDefaults).
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> switchField(const char* key,
                                                            uint8_t flags = SwitchDefaults::Plain,
                                                            FieldClear clear = FieldClear::Content)
{
    static_assert(std::is_same_v<field_detail::TypeOf<Path...>, SwitchItem>);
    return {{.key = key,
             .at = field_detail::memberAt<Path...>,
             .type = FieldType::Switch,
             .clear = clear,
             .value = flags}};
}

// A String (or FixedString) text, empty by default.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> textField(const char* key,
                                                          FieldClear clear = FieldClear::Content)
{
    static_assert(std::is_base_of_v<String, field_detail::TypeOf<Path...>>);
    return {
        {.key = key, .at = field_detail::textAt<Path...>, .type = FieldType::Text, .clear = clear}};
}

// A zero-terminated char array, empty by default; a text from the file is
// taken when it fits and `accepts` (if given) takes it.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> charsField(const char* key,
                                                           bool (*accepts)(const char*) = nullptr,
                                                           FieldClear clear = FieldClear::Always)
{
    using T = field_detail::TypeOf<Path...>;
    static_assert(std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>);
    static_assert(sizeof(T) <= UINT8_MAX);
    return {{.key = key,
             .at = field_detail::memberAt<Path...>,
             .type = FieldType::Chars,
             .clear = clear,
             .size = static_cast<uint8_t>(sizeof(T)),
             .accepts = accepts}};
}

// A zero-terminated char array, empty by default; a text from the file
// that does not fit is cut to fit, at the start of a character.
template <auto... Path>
constexpr Field<field_detail::ClassOf<Path...>> cutCharsField(const char* key)
{
    using T = field_detail::TypeOf<Path...>;
    static_assert(std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>);
    static_assert(sizeof(T) <= UINT8_MAX);
    return {{.key = key,
             .at = field_detail::memberAt<Path...>,
             .type = FieldType::CutChars,
             .size = static_cast<uint8_t>(sizeof(T))}};
}

// A member of irregular layout: hand-written `read(Record&, JsonObject*)`
// and `write(JsonDoc&, const Record&)`, and `clear(Record&, bool full)` and
// `copy(Record& to, const Record& from)` for the fields it alone holds (or
// nullptr). `range`: that of its values (array elements), for the screens.
template <auto Read, auto Write, auto Clear = nullptr, auto Copy = nullptr>
constexpr Field<typename field_detail::Hooks<Read, Write, Clear, Copy>::Record>
customField(const char* key, FieldRange range = {0, 0})
{
    return {{.key = key,
             .range = range,
             .hooks = &field_detail::Hooks<Read, Write, Clear, Copy>::table}};
}

// --- Lookups ---

constexpr bool sameKey(const char* a, const char* b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Ends the program: a lookup named a key its table does not hold.
[[noreturn]] void missingFieldKey(const char* key);

// The field of `table` with key `key` (exact spelling). The lookup of a
// missing key is no constant expression, so in a constexpr it fails to
// compile.
template <typename Table> constexpr const FieldSpec& findField(const Table& table, const char* key)
{
    for (const FieldSpec& field : table) {
        if (sameKey(field.key, key)) {
            return field;
        }
    }
    missingFieldKey(key);
}

// The range of the integer field `key` of `table`; use it in a constant
// expression (constexpr) so that a wrong key is a compile error.
template <typename Table> constexpr FieldRange fieldRange(const Table& table, const char* key)
{
    return findField(table, key).range;
}

// The default of the integer field `key` of `table`.
template <typename Table> constexpr int32_t fieldDefault(const Table& table, const char* key)
{
    return findField(table, key).value;
}

// --- Clearing and copying (FieldTable.cpp) ---

// The field's value (element `index` of an array) as an integer (integer
// fields only).
int32_t fieldValue(const FieldSpec& field, const void* record, int index = 0);
// Stores `value` in the field (integer fields only), cut to its width.
void setFieldValue(const FieldSpec& field, void* record, int32_t value, int index = 0);
// Where element `index` of the field lives.
void* fieldElement(const FieldSpec& field, const void* record, int index);
// Sets the field to its default when `full` or its clear kind is Always
// (Never: left alone; Content: only with `full`).
void clearField(const FieldSpec& field, void* record, bool full);
void copyField(const FieldSpec& field, void* to, const void* from);
// True when the field holds its default.
bool fieldAtDefault(const FieldSpec& field, const void* record);

template <typename Record, typename Table>
void clearFields(const Table& table, Record& record, bool full)
{
    for (const Field<Record>& field : table) {
        clearField(field, &record, full);
    }
}

template <typename Record, typename Table>
void copyFields(const Table& table, Record& to, const Record& from)
{
    for (const Field<Record>& field : table) {
        copyField(field, &to, &from);
    }
}

// Copies the fields that a clear which is not full keeps (clear kinds
// Content and Never): a record rebuilt from its defaults keeps its content.
template <typename Record, typename Table>
void copyKeptFields(const Table& table, Record& to, const Record& from)
{
    for (const Field<Record>& field : table) {
        if (field.type != FieldType::Custom && field.clear != FieldClear::Always) {
            copyField(field, &to, &from);
        }
    }
}
