#pragma once

#include "model/record/LuaPropsEntry.h"
#include "model/record/SwitchItem.h"
#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"
#include "platform/Vector.h"

#include <cstdint>

class Model;

// The values a Lua application stored for a model, as lists of property
// nodes in the firmware heap, and their "Lua-Props" sections of the model
// file.
//
// A section object: {"Type": "Lua-Props", "appID": id, "data": [triples]},
// each triple flat in "data": key text, kind 0..3, value (0 integer, 1 text,
// 2 control source text form, 3 array of integers and texts).

// One stored value: one heap block holding the node and its texts.
struct LuaPropNode
{
    enum Type : uint8_t
    {
        TypeInt = 0,
        TypeText = 1,
        TypeSwitch = 2,
        TypeArray = 3,
    };

    uint8_t type;
    const char* key; // null for an array element
    int32_t owner;   // appID of the application
    union {
        int32_t integer;           // TypeInt
        const char* text;          // TypeText
        const SwitchItem* control; // TypeSwitch: the 7 bytes in the block
        LuaPropNode* elements;     // TypeArray: first element, null when empty
    } value;
    LuaPropNode* next; // next node of the same list
};

// Node constructors; each answers null when the heap has no room. Keys and
// texts are copied into the node's block.
LuaPropNode* newPropInt(int32_t appId, const char* key, int32_t value);
LuaPropNode* newPropString(int32_t appId, const char* key, const char* text);
LuaPropNode* newPropSwitch(int32_t appId, const char* key, const SwitchItem& item);
// Takes over the element list (integer and text elements, linked by next).
LuaPropNode* newPropArray(int32_t appId, const char* key, LuaPropNode* firstElement);
LuaPropNode* newPropIntElement(int32_t appId, int32_t value);
LuaPropNode* newPropStringElement(int32_t appId, const char* text);

// Frees every node of the list to the firmware heap, the elements of array
// nodes (nested at any depth) first. Null is ignored.
void freePropNodes(LuaPropNode* list);
// A copy of the list in the firmware heap; null for an empty list, and null
// with *failed set when the heap cannot hold all of it (nothing is left
// behind then). *failed must start false.
LuaPropNode* copyPropNodes(const LuaPropNode* list, bool* failed);

// Reads one "Lua-Props" section object and appends an entry (appID, flag 0,
// node list) to the model's Lua property list: 0, or 1 (nothing added) when
// "appID" or "data" is missing or a triple's kind is not an integer. The
// walk over "data" ends at the first triple without a text key; a value of
// the wrong kind, a switch text that does not parse, an unknown kind or a
// node the heap cannot hold skips its triple; array elements end at the
// first element that is neither integer nor text. A section that does not fit
// the list of 10 is ignored (0).
int readLuaPropsSection(Model& model, JsonObject* section);

// Writes one section object with the node list's triples.
void writeLuaPropsSectionObject(JsonDoc& writer, int32_t appId, const LuaPropNode* list);

// Writes the array value of the model file member "Lua". While Lua runs the
// Lua runtime writes it from the applications (writeRunningLuaProps);
// otherwise one section object per entry in list order (an empty array for a
// null or empty list). Answers the writer's latched result.
int writeLuaPropsSection(JsonDoc& writer, const Vector<LuaPropsEntry>* list);
