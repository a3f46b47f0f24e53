/*
 * Clears, copies, compares and accesses record fields as described by their table rows, without
 * knowing the record's type. A row's accessor yields the address of the field, its type selects
 * how the bytes are handled, and integers pass through fieldValue() and setFieldValue(), which
 * deal with bit masks. Custom rows are passed on to their hooks instead. The record handed in must
 * be of the type the table was made for, since nothing here can check it.
 */
#include "model/record/FieldTable.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies the bytes because the address may be unaligned inside a packed record. An unsigned 32-bit
// value above INT32_MAX comes out negative with the same bits.
template <typename T> int32_t load(const void* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return static_cast<int32_t>(value);
}

// Values too large for the type lose their upper bits: 300 stored in a uint8_t becomes 44.
template <typename T> void store(void* at, int32_t value)
{
    const T narrowed = static_cast<T>(value);
    std::memcpy(at, &narrowed, sizeof(T));
}

size_t elementSize(FieldType type)
{
    switch (type) {
    case FieldType::Int8:
    case FieldType::UInt8:
        return 1;
    case FieldType::Int16:
    case FieldType::UInt16:
        return 2;
    case FieldType::Int32:
    case FieldType::UInt32:
        return 4;
    case FieldType::Switch:
        return sizeof(SwitchItem);
    // Text and custom fields have no element size, so without a stride any index leads to their
    // start.
    default:
        return 0;
    }
}

void* fieldAt(const FieldSpec& field, const void* record)
{
    // The accessor only takes a mutable pointer. Callers that were given a const record must not
    // write through the result.
    return field.at(const_cast<void*>(record));
}

SwitchItem clearedSwitchOf(const FieldSpec& field)
{
    // For a switch row `value` is not a number to store but the flags byte of its cleared item.
    return clearedSwitch(static_cast<uint8_t>(field.value));
}

// The whole word of an integer field.
int32_t loadWord(const FieldSpec& field, const void* at)
{
    switch (field.type) {
    case FieldType::Int8:
        return load<int8_t>(at);
    case FieldType::UInt8:
        return load<uint8_t>(at);
    case FieldType::Int16:
        return load<int16_t>(at);
    case FieldType::UInt16:
        return load<uint16_t>(at);
    case FieldType::Int32:
        return load<int32_t>(at);
    case FieldType::UInt32:
        return load<uint32_t>(at);
    default:
        return 0;
    }
}

void storeWord(const FieldSpec& field, void* at, int32_t value)
{
    switch (field.type) {
    case FieldType::Int8:
        store<int8_t>(at, value);
        break;
    case FieldType::UInt8:
        store<uint8_t>(at, value);
        break;
    case FieldType::Int16:
        store<int16_t>(at, value);
        break;
    case FieldType::UInt16:
        store<uint16_t>(at, value);
        break;
    case FieldType::Int32:
        store<int32_t>(at, value);
        break;
    case FieldType::UInt32:
        store<uint32_t>(at, value);
        break;
    default:
        break;
    }
}

String& textOf(void* at)
{
    return *static_cast<String*>(at);
}

void setChars(const FieldSpec& field, void* at, const char* text)
{
    char* chars = static_cast<char*>(at);
    std::memset(chars, 0, field.size);
    // Copies at most size - 1 bytes, so the last byte stays 0 from the memset and the text is
    // always terminated. The size must be at least 1.
    std::strncpy(chars, text, field.size - 1u);
}

// The default of element `index` of an integer field.
int32_t elementDefault(const FieldSpec& field, int index)
{
    return field.values != nullptr ? field.values[index] : field.value;
}

} // namespace

void missingFieldKey(const char* key)
{
    std::fprintf(stderr, "no field with the key \"%s\"\n", key);
    std::abort();
}

void* fieldElement(const FieldSpec& field, const void* record, int index)
{
    // In a column of a record array the stride is the size of the whole record: with records of 6
    // bytes, index 2 lies 12 bytes after the first value.
    const size_t stride = field.stride != 0 ? field.stride : elementSize(field.type);
    return static_cast<char*>(fieldAt(field, record)) + stride * static_cast<size_t>(index);
}

int32_t fieldValue(const FieldSpec& field, const void* record, int index)
{
    const int32_t word = loadWord(field, fieldElement(field, record, index));
    // A zero mask must leave here, as its count of trailing zeros is 32 and shifting by that much
    // is undefined.
    if (field.mask == 0) {
        return word;
    }
    const uint32_t bits = static_cast<uint32_t>(word) & field.mask;
    if (field.read == FieldRead::Flag) {
        return bits != 0 ? 1 : 0;
    }
    // With mask 0x07 the word 0x0A yields 2; with mask 0x08 read as a flag the same word yields 1,
    // not 8.
    return static_cast<int32_t>(bits >> std::countr_zero(field.mask));
}

void setFieldValue(const FieldSpec& field, void* record, int32_t value, int index)
{
    void* at = fieldElement(field, record, index);
    if (field.mask == 0) {
        storeWord(field, at, value);
        return;
    }
    uint32_t bits;
    if (field.read == FieldRead::Flag) {
        bits = value != 0 ? field.mask : 0;
    } else {
        // Bits that do not fit the mask are dropped, so they cannot spill into neighbouring
        // values: 9 under mask 0x07 is stored as 1.
        bits = (static_cast<uint32_t>(value) << std::countr_zero(field.mask)) & field.mask;
    }
    const uint32_t word = static_cast<uint32_t>(loadWord(field, at));
    // Several rows may share this word, so the bits outside the mask are kept: writing 3 under
    // mask 0x07 turns 0x0A into 0x0B.
    storeWord(field, at, static_cast<int32_t>((word & ~field.mask) | bits));
}

void clearField(const FieldSpec& field, void* record, bool full)
{
    // The row's clear kind is not looked at for a custom field; its hook receives `full` and
    // decides for itself.
    if (field.type == FieldType::Custom) {
        if (field.hooks->clear) {
            field.hooks->clear(record, full);
        }
        return;
    }
    if (field.clear == FieldClear::Never || (field.clear == FieldClear::Content && !full)) {
        return;
    }
    void* at = fieldAt(field, record);
    switch (field.type) {
    case FieldType::Text:
        textOf(at) = field.text;
        return;
    case FieldType::Chars:
    case FieldType::CutChars:
        setChars(field, at, field.text);
        return;
    default:
        break;
    }
    for (int i = 0; i < field.count; ++i) {
        if (field.type == FieldType::Switch) {
            const SwitchItem cleared = clearedSwitchOf(field);
            std::memcpy(fieldElement(field, record, i), &cleared, sizeof cleared);
        } else {
            setFieldValue(field, record, elementDefault(field, i), i);
        }
    }
}

void copyField(const FieldSpec& field, void* to, const void* from)
{
    if (field.type == FieldType::Custom) {
        if (field.hooks->copy) {
            field.hooks->copy(to, from);
        }
        return;
    }
    void* target = fieldAt(field, to);
    const void* source = fieldAt(field, from);
    switch (field.type) {
    case FieldType::Switch:
        // Copies the array as one block, which relies on switch rows having no stride of their
        // own.
        std::memcpy(target, source, sizeof(SwitchItem) * field.count);
        break;
    case FieldType::Text:
        textOf(target) = *static_cast<const String*>(source);
        break;
    case FieldType::Chars:
    case FieldType::CutChars:
        std::memcpy(target, source, field.size);
        break;
    default:
        // Goes element by element so that only the masked bits, and in a column only this member,
        // change in the target.
        for (int i = 0; i < field.count; ++i) {
            setFieldValue(field, to, fieldValue(field, from, i), i);
        }
        break;
    }
}

bool fieldAtDefault(const FieldSpec& field, const void* record)
{
    if (field.type == FieldType::Custom) {
        // A custom row holds no default to compare with, so the answer says nothing about its
        // content.
        return true;
    }
    const void* at = fieldAt(field, record);
    switch (field.type) {
    case FieldType::Text:
        return std::strcmp(static_cast<const String*>(at)->c_str(), field.text) == 0;
    case FieldType::Chars:
    case FieldType::CutChars:
        // Stops at the terminator, so bytes left behind it do not count as a difference.
        return std::strncmp(static_cast<const char*>(at), field.text, field.size) == 0;
    default:
        break;
    }
    const SwitchItem cleared = clearedSwitchOf(field);
    for (int i = 0; i < field.count; ++i) {
        const bool atDefault =
            field.type == FieldType::Switch
                ? std::memcmp(fieldElement(field, record, i), &cleared, sizeof cleared) == 0
                : fieldValue(field, record, i) == elementDefault(field, i);
        if (!atDefault) {
            return false;
        }
    }
    return true;
}
