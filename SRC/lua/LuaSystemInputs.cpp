/*
 * Lets Lua scripts read control inputs, servo outputs and motion sensors, and build SwitchItem
 * userdata that a script can keep and read later. A name is first resolved to a kind and index, or
 * to a switch target, which is then read or assigned. Functions that open a ModelEdit share one
 * order: check the Lua arguments, copy what is needed into locals inside the edit's block, push
 * results after it closes. Argument checks and allocating Lua calls can raise an error that leaves
 * the function at once, so they stay outside that block. Control values are held as -4000..4000
 * and divided by LuaControlScale on the way out.
 */
#include "lua/LuaStoredValue.h"
#include "lua/LuaSystemParts.h"
#include "lua/LuaTruncatedInteger.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/tick/AttitudeFilter.h"
#include "platform/EmulatedHardware.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "lua.hpp"

// The system library's inputs and outputs: control values by name, control
// sources ("SwitchItem"), servo outputs and the motion sensors.
namespace {

// Arguments past the eighth are ignored by getInputs and getInputsVal, which keeps the fixed
// arrays in getInputs large enough.
constexpr int MaxInputArguments = 8;
constexpr int LabelBytes = String::MaxCapacity;
constexpr int StandardChannels = 16;
constexpr int AxisCount = 3;
constexpr int NoSource = 255;
constexpr int FirstPpmSource = 89; // "CH"n is source 89 + n

// Physical-control table slot of "P1".."P26".
constexpr uint8_t ControlSlotOfP[] = {0,  1,  3,  2,  4,  5,  6,  7,  20, 21, 10, 11, 12,
                                      13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// Entries are one byte, so sizeof counts them. resolveInput indexes the table with number - 1: P3
// reads entry 2, slot 3, and P4 reads entry 3, slot 2.
static_assert(sizeof ControlSlotOfP == PhysicalControlTable::Count);
// Slot of the switches "SA".."SP".
constexpr uint8_t ControlSlotOfSwitch[] = {8,  9,  10, 11, 12, 13, 14, 15,
                                           16, 17, 18, 19, 22, 23, 24, 25};
constexpr char FirstSwitchLetter = 'A';
// Bounds the letter in switchSlot: "SM" is letter 12 and gives slot 22, while "SQ" is letter 16
// and is refused.
constexpr int SwitchLetters = sizeof ControlSlotOfSwitch;

enum class InputKind
{
    PpmInput,
    ServoOutput,
    PhysicalControl,
    TrainerChannel,
};

// A numbered input name: the prefix and one or two digits in first..last.
struct InputName
{
    const char* prefix;
    int first;
    int last;
    InputKind kind;
};

// The prefixes differ in their first letter, so at most one entry can accept a name and their
// order is free.
constexpr InputName InputNames[] = {
    {"CH", 1, 8, InputKind::PpmInput},
    {"O", 1, 99, InputKind::ServoOutput},
    {"P", 1, 26, InputKind::PhysicalControl},
    {"T", 1, 99, InputKind::TrainerChannel},
};

// The number after `prefix` in `name`: one or two digits without a leading
// zero, within first..last, and nothing after them.
bool parseNumbered(const char* name, const char* prefix, int first, int last, int* number)
{
    const size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(name, prefix, prefixLength) != 0)
        return false;
    const char* digits = name + prefixLength;
    const size_t count = std::strlen(digits);
    // Refusing a leading zero leaves one spelling per number: "P5" is accepted, "P05" is not. A
    // bare prefix has a count of 0 and fails here too.
    if (count < 1 || count > 2 || digits[0] == '0')
        return false;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        // isdigit is undefined for negative values, which a plain char above 127 can be; hence the
        // cast.
        if (!std::isdigit(static_cast<unsigned char>(digits[i])))
            return false;
        // For "P12" the value goes 0, 1, 12. Two digits cannot exceed 99, so nothing overflows.
        value = value * 10 + (digits[i] - '0');
    }
    if (value < first || value > last)
        return false;
    *number = value;
    return true;
}

// The slot of a switch name "SA".."SP", or -1.
int switchSlot(const char* name)
{
    // The tests stop at the first mismatch, so an empty or one-character name is not read past its
    // terminator.
    if (name[0] != 'S' || name[1] == '\0' || name[2] != '\0')
        return -1;
    const int letter = name[1] - FirstSwitchLetter;
    return letter >= 0 && letter < SwitchLetters ? ControlSlotOfSwitch[letter] : -1;
}

struct ResolvedInput
{
    InputKind kind;
    int index; // channel, servo or table slot, 0-based
};

bool resolveInput(const char* name, ResolvedInput* out)
{
    const int slot = switchSlot(name);
    if (slot >= 0) {
        *out = {InputKind::PhysicalControl, slot};
        return true;
    }
    for (const InputName& entry : InputNames) {
        int number = 0;
        if (parseNumbered(name, entry.prefix, entry.first, entry.last, &number)) {
            // Physical controls go through the slot table, the other kinds just become 0-based:
            // "P9" gives slot 20, "O9" gives index 8.
            const bool control = entry.kind == InputKind::PhysicalControl;
            *out = {entry.kind, control ? ControlSlotOfP[number - 1] : number - 1};
            return true;
        }
    }
    return false;
}

// A present entry of the physical-control table, or null.
PhysicalControl* presentControl(Config& config, int slot)
{
    // A slot can have an entry whose control is not present; callers see that and a missing entry
    // alike as null.
    PhysicalControl* control = config.controls.at(slot);
    return control && control->isPresent() ? control : nullptr;
}

// The value -4000..4000 of an input; 0 when it is absent. Lock held.
int32_t inputValue(Config& config, const ResolvedInput& input)
{
    Model& model = config.model;
    switch (input.kind) {
    case InputKind::PpmInput:
        return ppmInputValue(input.index);
    case InputKind::ServoOutput: {
        const ModelServo* servo = model.servo(input.index);
        return servo ? model.runtime.servo(*servo).output : 0;
    }
    case InputKind::PhysicalControl: {
        PhysicalControl* control = presentControl(config, input.index);
        return control ? control->switchValue(true) : 0;
    }
    case InputKind::TrainerChannel:
        return trainerChannelValue(input.index);
    }
    return 0;
}

int argumentCount(lua_State* L)
{
    return std::min(lua_gettop(L), MaxInputArguments);
}

// Answers one number per name in argument order, with 0 for an unknown name, so a result's
// position still tells which name it belongs to.
int getInputs(lua_State* L)
{
    const int count = argumentCount(L);
    const char* names[MaxInputArguments] = {};
    for (int i = 0; i < count; ++i) {
        // Unlike luaL_checkstring this refuses numbers, so lua_tostring converts nothing. The
        // pointers stay valid because the strings remain on the stack.
        luaL_checktype(L, i + 1, LUA_TSTRING);
        names[i] = lua_tostring(L, i + 1);
    }
    int32_t values[MaxInputArguments] = {};
    {
        Config& config = appConfig();
        const ModelEdit read(config.model);
        for (int i = 0; i < count; ++i) {
            ResolvedInput input{};
            values[i] = resolveInput(names[i], &input) ? inputValue(config, input) : 0;
        }
    }
    // 1000 becomes 0.25 and -4000 becomes -1.
    for (int i = 0; i < count; ++i)
        lua_pushnumber(L, static_cast<lua_Number>(values[i]) / LuaControlScale);
    return count;
}

SwitchItem* checkSwitchItem(lua_State* L, int index)
{
    return static_cast<SwitchItem*>(luaL_checkudata(L, index, SwitchItemMetatable));
}

// Reads SwitchItem userdata such as createSwitch returns. A nil argument gives a nil result, which
// keeps the later results in place; a value of another type raises an error.
int getInputsVal(lua_State* L)
{
    const int count = argumentCount(L);
    // Results pile up above the arguments, so the positive index i keeps meaning argument i.
    for (int i = 1; i <= count; ++i) {
        if (lua_isnil(L, i))
            lua_pushnil(L);
        else
            lua_pushnumber(L, checkSwitchItem(L, i)->value() / LuaControlScale);
    }
    return count;
}

// The mode letters of a source, as createSwitch takes them.
struct ModeLetter
{
    char letter;
    uint8_t flag;
    // The flag state that yields the letter: S and C stand for a cleared flag.
    bool whenSet;
};
constexpr ModeLetter ModeLetters[] = {
    {'P', SwitchItem::FlagProportionalAllowed, true}, {'S', SwitchItem::FlagProportional, false},
    {'C', SwitchItem::FlagFullRange, false},          {'I', SwitchItem::FlagReverse, true},
    {'E', SwitchItem::FlagThresholdMode, true},
};

// Describes a SwitchItem as a table. Nil or no argument gives no result instead of an error.
int getSwitchInfo(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        return 0;
    SwitchItem* item = checkSwitchItem(L, 1);
    char label[LabelBytes];
    // Copied within one statement, so the text holds even if name() hands back a temporary.
    std::snprintf(label, sizeof label, "%s", item->name().c_str());
    // Zero-filled and longer than the letters, so the text is terminated. An item with just
    // FlagProportionalAllowed set reads "PSC".
    char mode[sizeof ModeLetters + 1] = {};
    int length = 0;
    for (const ModeLetter& entry : ModeLetters) {
        if (item->hasFlag(entry.flag) == entry.whenSet)
            mode[length++] = entry.letter;
    }
    const int16_t value = item->value();
    lua_createtable(L, 0, 6);
    setStringField(L, "label", label);
    setNumberField(L, "value", value / LuaControlScale);
    setBooleanField(L, "proportional", item->hasFlag(SwitchItem::FlagProportional));
    setBooleanField(L, "assigned", item->isAssigned());
    setStringField(L, "mode", mode);
    setNumberField(L, "activeOn", item->threshold / LuaControlScale);
    return 1;
}

// Where a createSwitch name points: a slot of the physical-control table
// (with its control id) or a logical source id.
struct SwitchTarget
{
    int slot = -1;
    int16_t controlId = 0;
    // Looked at when slot is negative. With both at their defaults the name was unknown or its
    // control is absent.
    int source = NoSource;
};

// createSwitch takes P1 to P10, fewer than the P names getInputs reads.
constexpr int MaxSwitchControl = 10;
constexpr int LogicalSwitches = 24;
constexpr int PpmChannels = 8;
// Accepted names have at most three characters; a longer text is cut to seven and still matches
// nothing.
constexpr int SwitchNameBytes = 8;

// Lock held.
SwitchTarget resolveSwitch(Config& config, const char* text)
{
    char name[SwitchNameBytes] = {};
    std::snprintf(name, sizeof name, "%s", text);
    // Just the first character is raised, so "p3" reads as P3; the rest must match as written.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    SwitchTarget target;
    int number = 0;
    int slot = switchSlot(name);
    if (parseNumbered(name, "CH", 1, PpmChannels, &number)) {
        target.source = FirstPpmSource + number;
    } else if (parseNumbered(name, "L", 1, LogicalSwitches, &number)) {
        target.source = number - 1;
    } else if (parseNumbered(name, "P", 1, MaxSwitchControl, &number)) {
        slot = ControlSlotOfP[number - 1];
    }
    if (slot >= 0) {
        if (const PhysicalControl* control = presentControl(config, slot)) {
            target.slot = slot;
            target.controlId = control->id;
        }
    }
    return target;
}

// Pushes a new SwitchItem built from a control name, mode letters and an optional threshold in
// -1..1. An unknown name is no error: the script still gets an item, assigned to NoSource.
int createSwitch(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_checkstring(L, 2);
    const lua_Number activeOn = clampToUnit(luaL_optnumber(L, 3, 0));
    // Clamping first, with NaN turned into 0, keeps the product within plus or minus ValueMax
    // before it is narrowed.
    const auto threshold = static_cast<int16_t>(activeOn * SwitchItem::ValueMax);
    // One flag per byte value, so order, repeats and case of the mode letters make no difference.
    bool letters[UINT8_MAX + 1] = {};
    for (const char* c = mode; *c; ++c)
        letters[std::toupper(static_cast<unsigned char>(*c))] = true;
    const auto has = [&letters](char letter) {
        return letters[static_cast<unsigned char>(letter)];
    };
    const bool proportional = has('P');
    const bool asSwitch = has('S');
    SwitchTarget target;
    {
        Config& config = appConfig();
        // The lookup ends before lua_newuserdata, which can raise a memory error and must not do
        // so with the edit open.
        const ModelEdit read(config.model);
        target = resolveSwitch(config, name);
    }
    // The item is constructed in memory that Lua owns. The metatable has to follow, as
    // checkSwitchItem accepts no userdata without it.
    auto* item = new (lua_newuserdata(L, sizeof(SwitchItem))) SwitchItem(proportional, true);
    luaL_setmetatable(L, SwitchItemMetatable);
    // E counts together with S: "PSE" sets the threshold flag, while "PE" makes a proportional
    // input and ignores E.
    const bool thresholdFlag = asSwitch && has('E');
    if (target.slot >= 0) {
        const auto slot = static_cast<uint8_t>(target.slot);
        if (proportional && !asSwitch) {
            item->assignProportional(slot, target.controlId);
        } else {
            item->assignInput(slot, target.controlId, threshold);
            if (thresholdFlag)
                item->flags |= SwitchItem::FlagThresholdMode;
        }
    } else {
        // NoSource, 255, becomes -1 as an int8_t. L1 to L24 (0..23) and CH1 to CH8 (90..97) fit
        // unchanged.
        item->assignSource(static_cast<int8_t>(target.source), threshold, -1);
        if (proportional && !asSwitch) {
            if (item->hasFlag(SwitchItem::FlagProportionalAllowed))
                item->flags |= SwitchItem::FlagProportional;
        } else if (thresholdFlag) {
            item->flags |= SwitchItem::FlagThresholdMode;
        }
    }
    if (has('I'))
        item->flags |= SwitchItem::FlagReverse;
    if (has('C'))
        item->flags &= static_cast<uint8_t>(~SwitchItem::FlagFullRange);
    return 1;
}

// A copy of one channel, with the label as a char array, so that the Lua tables can be built after
// the edit has closed.
struct ServoEntry
{
    int16_t code;
    int16_t output;
    char label[LabelBytes];
};

// Copies the outputs of the first `count` channels. Lock held.
void copyServos(Model& model, ServoEntry* out, int count)
{
    for (int i = 0; i < count; ++i) {
        // A channel without a servo is still listed, with the code of a default ModelServo and an
        // output of 0.
        const ModelServo fresh{};
        const ModelServo* servo = model.servo(i);
        out[i].code = servo ? servo->servoCode : fresh.servoCode;
        out[i].output = servo ? model.runtime.servo(*servo).output : 0;
        String label;
        model.outputFunctionLabel(out[i].code, i, label);
        std::snprintf(out[i].label, sizeof out[i].label, "%s", label.c_str());
    }
}

int getServos(lua_State* L)
{
    ServoEntry servos[ModelServo::MaxServos];
    int count = 0;
    {
        Config& config = appConfig();
        Model& model = config.model;
        const ModelEdit read(model);
        // Limited by the array size, then to 16 unless the model has Channel24 set: a channelCount
        // of 24 without it gives at most 16.
        count = std::min<int>(config.channelCount, ModelServo::MaxServos);
        if (!(model.channelOptions & Model::Channel24))
            count = std::min(count, StandardChannels);
        copyServos(model, servos, count);
    }
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_createtable(L, 0, 3);
        setIntegerField(L, "id", servos[i].code);
        setStringField(L, "label", servos[i].label);
        setNumberField(L, "value", servos[i].output / LuaControlScale);
        // Pops the finished row into the list; channel 0 lands at Lua index 1.
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// These names are paired with the axis data by index, so their order must follow that of the data.
constexpr const char* AccelNames[AxisCount] = {"ax", "ay", "az"};
constexpr const char* GyroNames[AxisCount] = {"gx", "gy", "gz"};
constexpr const char* AngleNames[AxisCount] = {"r", "p", "y"};

// Gives the readings as integers without scaling. When the hardware check fails there is no
// result, rather than a table of zeros.
int getRawIMU(lua_State* L)
{
    if (!hwIsKwModel())
        return 0;
    lua_createtable(L, 0, 2 * AxisCount);
    for (int axis = 0; axis < AxisCount; ++axis) {
        setIntegerField(L, AccelNames[axis], accelAxisValue(axis));
        setIntegerField(L, GyroNames[axis], gyroAxisValue(axis));
    }
    return 1;
}

int getIMU(lua_State* L)
{
    if (!hwIsKwModel())
        return 0;
    // Read before the edit opens, since a wrong type raises an error. Left out, it counts as 0 and
    // selects the filter's angles.
    const bool modelAngles = luaOptTruncatedInteger(L, 1, 0) != 0;
    float angles[AxisCount] = {};
    float acceleration[AxisCount] = {};
    {
        Model& model = appConfig().model;
        const ModelEdit read(model);
        const AttitudeFilter& filter = attitudeFilter();
        if (modelAngles)
            std::copy_n(model.accelerometer.mix.out, AxisCount, angles);
        else
            filter.eulerDegrees(&angles[0], &angles[1], &angles[2]);
        float raw[AxisCount];
        for (int axis = 0; axis < AxisCount; ++axis)
            raw[axis] = static_cast<float>(accelAxisValue(axis));
        filter.addGravity(acceleration, raw);
    }
    lua_createtable(L, 0, 2 * AxisCount);
    for (int axis = 0; axis < AxisCount; ++axis) {
        setNumberField(L, AngleNames[axis], angles[axis]);
        setNumberField(L, AccelNames[axis], acceleration[axis] / AttitudeFilter::GravityUnits);
    }
    return 1;
}

const luaL_Reg functions[] = {
    {"getInputs", getInputs},
    {"getInputsVal", getInputsVal},
    {"getSwitchInfo", getSwitchInfo},
    {"createSwitch", createSwitch},
    {"getServos", getServos},
    {"getRawIMU", getRawIMU},
    {"getIMU", getIMU},
    {nullptr, nullptr},
};

} // namespace

void addSystemInputFunctions(lua_State* L)
{
    // Zero upvalues: the library table stays on top of the stack, ready for the next group of
    // functions.
    luaL_setfuncs(L, functions, 0);
}
