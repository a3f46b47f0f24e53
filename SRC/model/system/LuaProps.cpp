/*
 * Keeps the stored values of Lua applications as linked lists of heap nodes and converts them to
 * and from the flat triples of the model file. Reading builds a list node by node through the
 * constructors and hands it to the model's property list; writing walks such a list and emits key,
 * kind and value. Each node is a single heap block with its texts behind it, but array elements
 * are separate blocks owned by their array node. Whoever holds a list that finds no owner must
 * release it with freePropNodes.
 */
#include "model/system/LuaProps.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/system/LuaServices.h"
#include "platform/FirmwareHeap.h"

#include <cstring>

namespace {

constexpr const char* LuaPropsType = "Lua-Props";

// Counts the terminator, so an empty text takes one byte and null takes none. This must match what
// placeText writes, since the constructors size their blocks with it.
size_t textSize(const char* text)
{
    return text ? std::strlen(text) + 1 : 0;
}

// Copies the text (when given) to *cursor and moves the cursor behind it.
const char* placeText(char** cursor, const char* text)
{
    if (!text) {
        return nullptr;
    }
    const size_t size = std::strlen(text) + 1;
    char* placed = *cursor;
    std::memcpy(placed, text, size);
    *cursor += size;
    return placed;
}

// One block: the node, then `payloadSize` bytes for the caller to fill.
LuaPropNode* allocateNode(uint8_t type, int32_t appId, size_t payloadSize, char** payload)
{
    // Node and payload share one block, so a single heapFree releases both, and key and text
    // pointers into it stay valid just as long as the node.
    void* block = heapMalloc(sizeof(LuaPropNode) + payloadSize, firmwarePool());
    if (!block) {
        return nullptr;
    }
    LuaPropNode* node = static_cast<LuaPropNode*>(block);
    node->type = type;
    node->key = nullptr;
    node->owner = appId;
    node->value.elements = nullptr;
    node->next = nullptr;
    *payload = reinterpret_cast<char*>(node + 1);
    return node;
}

// Elements of a "data" array value: integers and texts up to the first
// element of another kind or the first node the heap cannot hold.
LuaPropNode* readElements(int32_t appId, JsonArray* values)
{
    LuaPropNode* first = nullptr;
    // tail points at the link to fill next, first the list head and then the last node's next, so
    // appending needs no special case for an empty list.
    LuaPropNode** tail = &first;
    for (JsonValue* value : *values) {
        LuaPropNode* element = nullptr;
        if (const int32_t* integer = value->asInt()) {
            element = newPropIntElement(appId, *integer);
        } else if (const String* text = value->asString()) {
            element = newPropStringElement(appId, text->c_str());
        }
        // A value of another kind and a failed allocation both arrive here as null; the elements
        // gathered so far are kept.
        if (!element) {
            break;
        }
        *tail = element;
        tail = &element->next;
    }
    return first;
}

JsonValue* elementAt(JsonArray* array, int index)
{
    return index < array->count() ? (*array)[static_cast<uint16_t>(index)] : nullptr;
}

// The node of one triple, or null when the triple is skipped.
LuaPropNode* readTriple(int32_t appId, const char* key, int32_t kind, JsonValue* value)
{
    if (!value) {
        return nullptr;
    }
    switch (kind) {
    case LuaPropNode::TypeInt:
        return value->asInt() ? newPropInt(appId, key, *value->asInt()) : nullptr;
    case LuaPropNode::TypeText:
        return value->asString() ? newPropString(appId, key, value->asString()->c_str()) : nullptr;
    case LuaPropNode::TypeSwitch: {
        SwitchItem item;
        // The text is parsed into a local item first, so a text that fails to parse costs no
        // allocation.
        if (!value->asString() || !readSwitchItem(value->asString()->c_str(), item)) {
            return nullptr;
        }
        return newPropSwitch(appId, key, item);
    }
    case LuaPropNode::TypeArray: {
        if (!value->asArray()) {
            return nullptr;
        }
        LuaPropNode* elements = readElements(appId, value->asArray());
        LuaPropNode* node = newPropArray(appId, key, elements);
        // newPropArray takes the elements over only when it succeeds; on failure they still belong
        // to this function and would leak.
        if (!node) {
            freePropNodes(elements);
        }
        return node;
    }
    default:
        return nullptr;
    }
}

void writeNodeValue(JsonDoc& writer, const LuaPropNode& node)
{
    switch (node.type) {
    case LuaPropNode::TypeInt:
        writer.writeInt(node.value.integer);
        break;
    case LuaPropNode::TypeText:
        writer.writeString(node.value.text);
        break;
    case LuaPropNode::TypeSwitch:
        writeSwitchItem(writer, *node.value.control);
        break;
    case LuaPropNode::TypeArray:
        writer.beginArray();
        for (const LuaPropNode* element = node.value.elements; element; element = element->next) {
            // Only integers and texts are written inside an array, the same kinds that
            // readElements accepts, so the recursion goes one level deep.
            if (element->type == LuaPropNode::TypeInt || element->type == LuaPropNode::TypeText) {
                writeNodeValue(writer, *element);
            }
        }
        writer.endArray();
        break;
    }
}

} // namespace

LuaPropNode* newPropInt(int32_t appId, const char* key, int32_t value)
{
    char* payload = nullptr;
    LuaPropNode* node = allocateNode(LuaPropNode::TypeInt, appId, textSize(key), &payload);
    if (node) {
        node->key = placeText(&payload, key);
        node->value.integer = value;
    }
    return node;
}

LuaPropNode* newPropString(int32_t appId, const char* key, const char* text)
{
    // A null text is stored as an empty one, so a text node's value always points into its own
    // block.
    const char* value = text ? text : "";
    char* payload = nullptr;
    LuaPropNode* node =
        allocateNode(LuaPropNode::TypeText, appId, textSize(key) + textSize(value), &payload);
    if (node) {
        node->key = placeText(&payload, key);
        node->value.text = placeText(&payload, value);
    }
    return node;
}

LuaPropNode* newPropSwitch(int32_t appId, const char* key, const SwitchItem& item)
{
    char* payload = nullptr;
    LuaPropNode* node =
        allocateNode(LuaPropNode::TypeSwitch, appId, sizeof(SwitchItem) + textSize(key), &payload);
    if (node) {
        // The item goes directly behind the node and the key after it, so the item's offset does
        // not depend on the key's length.
        std::memcpy(payload, &item, sizeof(SwitchItem));
        node->value.control = reinterpret_cast<const SwitchItem*>(payload);
        payload += sizeof(SwitchItem);
        node->key = placeText(&payload, key);
    }
    return node;
}

LuaPropNode* newPropArray(int32_t appId, const char* key, LuaPropNode* firstElement)
{
    char* payload = nullptr;
    LuaPropNode* node = allocateNode(LuaPropNode::TypeArray, appId, textSize(key), &payload);
    if (node) {
        node->key = placeText(&payload, key);
        node->value.elements = firstElement;
    }
    return node;
}

LuaPropNode* newPropIntElement(int32_t appId, int32_t value)
{
    return newPropInt(appId, nullptr, value);
}

LuaPropNode* newPropStringElement(int32_t appId, const char* text)
{
    return newPropString(appId, nullptr, text);
}

void freePropNodes(LuaPropNode* list)
{
    // An array's elements are spliced in front of the rest of the list, so
    // nested arrays are freed without recursion.
    while (list) {
        LuaPropNode* node = list;
        // The successor is saved before the node is freed. For an array A holding x and y,
        // followed by B, the splice links y to B and continues at x, so the blocks are freed in
        // the order A, x, y, B.
        list = node->next;
        if (node->type == LuaPropNode::TypeArray && node->value.elements) {
            LuaPropNode* last = node->value.elements;
            while (last->next) {
                last = last->next;
            }
            last->next = list;
            list = node->value.elements;
        }
        heapFree(node, firmwarePool());
    }
}

// Copies node by node through the constructors, so the result shares no memory with the source.
// The failed flag is passed down into nested arrays and stops the loops at every level.
LuaPropNode* copyPropNodes(const LuaPropNode* list, bool* failed)
{
    LuaPropNode* first = nullptr;
    LuaPropNode** tail = &first;
    for (const LuaPropNode* node = list; node && !*failed; node = node->next) {
        LuaPropNode* copy = nullptr;
        switch (node->type) {
        case LuaPropNode::TypeInt:
            copy = node->key ? newPropInt(node->owner, node->key, node->value.integer)
                             : newPropIntElement(node->owner, node->value.integer);
            break;
        case LuaPropNode::TypeText:
            copy = node->key ? newPropString(node->owner, node->key, node->value.text)
                             : newPropStringElement(node->owner, node->value.text);
            break;
        case LuaPropNode::TypeSwitch:
            copy = newPropSwitch(node->owner, node->key, *node->value.control);
            break;
        case LuaPropNode::TypeArray: {
            LuaPropNode* elements = copyPropNodes(node->value.elements, failed);
            copy = *failed ? nullptr : newPropArray(node->owner, node->key, elements);
            // Elements are still unowned here if the array node could not be made. If the nested
            // copy itself failed, it has already cleaned up and returned null, which freePropNodes
            // accepts.
            if (!copy) {
                freePropNodes(elements);
            }
            break;
        }
        default:
            break;
        }
        // A node of unknown type also ends up here, so it fails the whole copy rather than being
        // dropped silently.
        if (!copy) {
            *failed = true;
            break;
        }
        *tail = copy;
        tail = &copy->next;
    }
    // An incomplete copy is released as a whole, so the caller gets either the full list or null
    // with the flag set.
    if (*failed) {
        freePropNodes(first);
        return nullptr;
    }
    return first;
}

int readLuaPropsSection(Model& model, JsonObject* section)
{
    const int32_t* appId = jsonGetInt("appID", section);
    JsonArray* data = jsonGetArray("data", section);
    if (!appId || !data) {
        return 1;
    }
    LuaPropNode* first = nullptr;
    LuaPropNode** tail = &first;
    // The index moves by three even when a triple is skipped, so one bad value does not shift the
    // ones after it. With six elements, triples start at 0 and 3, and the missing key at 6 ends
    // the loop.
    for (int i = 0;; i += 3) {
        const String* key = jsonArrayString(i, data);
        if (!key) {
            break;
        }
        const int32_t* kind = jsonArrayInt(i + 1, data);
        // A kind that is not an integer rejects the whole section, including triples already read,
        // whereas a bad value only loses its own triple.
        if (!kind) {
            freePropNodes(first);
            return 1;
        }
        LuaPropNode* node = readTriple(*appId, key->c_str(), *kind, elementAt(data, i + 2));
        if (node) {
            *tail = node;
            tail = &node->next;
        }
    }
    LuaPropsEntry entry;
    entry.appId = *appId;
    entry.nodes = first;
    // Once appended, the entry holds the node pointers and they must not be freed here. A refused
    // entry leaves the list without an owner, yet the section still counts as read.
    if (model.luaProps.append(entry) != 0) {
        freePropNodes(first);
    }
    return 0;
}

void writeLuaPropsSectionObject(JsonDoc& writer, int32_t appId, const LuaPropNode* list)
{
    writer.beginObject();
    writeTextMember(writer, "Type", LuaPropsType);
    writeIntMember(writer, "appID", appId);
    writer.writeKey("data");
    writer.beginArray();
    for (const LuaPropNode* node = list; node; node = node->next) {
        // Key, kind and value go out in the order the reader steps through: an integer 5 under
        // "speed" becomes "speed", 0, 5. Nodes at this level need a key, because reading stops at
        // the first one that is not text.
        writer.writeString(node->key);
        writer.writeInt(node->type);
        writeNodeValue(writer, *node);
    }
    writer.endArray();
    writer.endMember();
    writer.endObject();
}

int writeLuaPropsSection(JsonDoc& writer, const Vector<LuaPropsEntry>* list)
{
    int result = 0;
    // When the Lua runtime has already written the value, its result is returned at once; going on
    // would write a second array for the same member.
    if (writeRunningLuaProps(writer, list, &result)) {
        return result;
    }
    writer.beginArray();
    if (list) {
        for (const LuaPropsEntry& entry : *list) {
            writeLuaPropsSectionObject(writer, entry.appId, entry.nodes);
        }
    }
    return writer.endArray();
}
