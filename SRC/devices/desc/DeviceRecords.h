#pragma once

// The records of a device description: parameters, choice lists, hiding
// rules, commands, page items and the entries of the device index.

#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

// One device parameter.
struct DevParam
{
    enum Flag : uint16_t
    {
        FlagRead = 0x001,         // read from the device
        FlagWrite = 0x002,        // may be written
        FlagC = 0x004,            // recorded only
        FlagWritePending = 0x008, // must be written to the device
        FlagValid = 0x010,        // holds the device's (or a default) value
        FlagDisplayStale = 0x020, // changed since the page showed it
        FlagReadRequested = 0x040,
        FlagFloat = 0x080, // a 4-byte value is a float on the device
        FlagB = 0x100,     // recorded only
        FlagD = 0x200,     // recorded only
    };

    uint16_t paramId = 0;
    uint16_t addr = 0;
    uint8_t size = 1;
    uint32_t value = 0; // raw bytes, little end first
    uint16_t flags = 0;
    uint8_t readAttempts = 0;

    bool has(uint16_t flag) const { return (flags & flag) != 0; }
    // The value as an integer: 0 while not valid; signed by size; a float
    // parameter truncated toward zero.
    int32_t intValue() const;
    // Stores the integer cut to the parameter's size.
    void store(int32_t integer);
};

// Parameters in address order.
struct DevParamByAddr
{
    static int compare(const DevParam& a, const DevParam& b) { return int(a.addr) - int(b.addr); }
    static int compareKey(uint16_t addr, const DevParam& p) { return int(addr) - int(p.addr); }
};

// Position of a parameter in the address-ordered vector, ordered by id.
struct DevParamIndex
{
    uint16_t paramId = 0;
    uint16_t position = 0;
};
struct DevParamIndexById
{
    static int compare(const DevParamIndex& a, const DevParamIndex& b)
    {
        return int(a.paramId) - int(b.paramId);
    }
    static int compareKey(uint16_t id, const DevParamIndex& e) { return int(id) - int(e.paramId); }
};

// A rule that hides page items by a parameter's value.
struct DevHiddenRule
{
    enum PairKind : int32_t
    {
        Values = 1,
        ValuesNot = 2,
        ParamGroup = 3,
        Params = 4,
    };
    struct Pair
    {
        int32_t kind = Values;
        int32_t value = 0;
    };

    uint16_t paramId = 0;
    int32_t cond = 0; // recorded only
    Vector<Pair> pairs;
};

// A list of choices.
struct DevList
{
    int16_t id = 0;
    Vector<String> keys;
    Vector<uint16_t> values;
    Vector<const char*> keyTexts; // what the choice widget takes
};

// A command the device accepts as a write of `size` bytes at `addr`.
struct DevCommand
{
    enum Flag : uint8_t
    {
        EnableSwitch = 0x01,
        Proportional = 0x02,
        Confirm = 0x04,
    };
    static constexpr int TextCapacity = 40;

    int32_t deviceId = 0;
    uint16_t addr = 0;
    uint8_t id = 0;
    uint8_t size = 1;
    uint8_t flags = 0;
    uint8_t interval = 0;
    int32_t value = 0;
    String text{TextCapacity};
};

// One item of a settings page. The fields after `readOnly` belong to the
// item types as their comments say; the others stay 0.
struct DevPageItem
{
    enum Type : int32_t
    {
        OpenRow = 1,
        Label = 2,
        Link = 3,
        List = 4,
        Int = 5,
        Channel = 6,
        Command = 7,
        Button = 8,
        Time = 9,
        Date = 10,
        Input = 11,
        Hidden = 12,
        Bitmap = 13,
        Chart = 14,
        Text = 16,
    };
    enum Meaning : int32_t
    {
        MeaningNone = 0,
        MeaningChannel = 1,
        MeaningFsVal = 2,
        MeaningReset = 3,
    };
    static constexpr int FileNameMax = 7;

    String text;
    String showIf;
    uint8_t paramGroup = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t font = 0; // text role 0..4
    int32_t meaning = MeaningNone;
    int16_t refresh = 0;
    int16_t refreshCounter = 0;
    int32_t itemType = 0;
    uint8_t readOnly = 0;

    uint16_t paramId = 0;            // list, int, channel, button, time, date, hidden, chart, text
    uint16_t commandId = 0;          // command, input
    uint8_t rowItems = 0;            // openRow
    uint8_t align = 0;               // label, link, command, time, date, bitmap
    uint8_t dynamic = 0;             // label
    uint8_t page = 0;                // link, command
    uint8_t wizard = 127;            // link, command (7 bits)
    char file[FileNameMax + 1] = {}; // link
    int16_t listId = 0;              // list
    uint8_t dispAll = 0;             // list
    uint8_t confirm = 0;             // list
    int32_t min = 0;                 // int, chart (16 bits)
    int32_t max = 0;                 // int, chart (16 bits)
    uint8_t decimals = 0;            // int, time, chart
    uint8_t icon = 0;                // int
    int16_t valueId = 0;             // channel
    uint8_t prop = 1;                // channel
    int32_t value = 0;               // command
    uint8_t bitNo = 255;             // button
    uint8_t hour = 1;                // time
    uint8_t ext = 0;                 // bitmap
    uint8_t values = 0;              // chart, text

    // The parameter the item is bound to, 0 for types without one.
    uint16_t boundParam() const;
};

// One entry of the device index.
struct DeviceIndexEntry
{
    static constexpr int FileMax = 14;

    String name;
    uint16_t hw = 0;
    uint8_t protocol = 1;
    char file[FileMax + 1] = {};
};
