/*
 * Turns linked lists of saved values into tables held in the Lua registry, and such tables back
 * into lists for the JSON writer. Numbers, strings, switch items and flat arrays pass in both
 * directions; other values are left out. The functions that enter Lua do so under a recovery
 * point, so a panic ends the conversion instead of unwinding further. A list read from a table is
 * newly built, and whoever asked for it has to free it with freePropNodes.
 */
#include "lua/LuaPropStore.h"

#include "lua/LuaStoredValue.h"
#include "model/record/SwitchItem.h"

#include <cstring>

#include "lua.hpp"

namespace {

using namespace lua_runtime;

// The item is copied byte for byte into memory the collector owns. The metatable is what lets
// nodeOfValue recognise the userdata when the values are read back.
void pushSwitchItem(lua_State* L, const SwitchItem& item)
{
    void* bytes = lua_newuserdata(L, sizeof(SwitchItem));
    std::memcpy(bytes, &item, sizeof(SwitchItem));
    luaL_setmetatable(L, SwitchItemMetatable);
}

void pushArray(lua_State* L, const LuaPropNode* element)
{
    lua_newtable(L);
    // The index also advances past an element of another type, so later elements keep their
    // positions: integer, unknown, text fills keys 1 and 3 and leaves 2 nil.
    for (lua_Integer index = 1; element; element = element->next, ++index) {
        if (element->type == LuaPropNode::TypeInt)
            lua_pushinteger(L, element->value.integer);
        else if (element->type == LuaPropNode::TypeText)
            lua_pushstring(L, element->value.text);
        else
            continue;
        lua_rawseti(L, -2, index);
    }
}

// Pushes the node's value; false (nothing pushed) for an unknown type.
bool pushNodeValue(lua_State* L, const LuaPropNode& node)
{
    switch (node.type) {
    case LuaPropNode::TypeInt:
        lua_pushinteger(L, node.value.integer);
        return true;
    case LuaPropNode::TypeText:
        lua_pushstring(L, node.value.text);
        return true;
    case LuaPropNode::TypeSwitch:
        pushSwitchItem(L, *node.value.control);
        return true;
    case LuaPropNode::TypeArray:
        pushArray(L, node.value.elements);
        return true;
    default:
        return false;
    }
}

// The elements of the array table at the top, in traversal order.
LuaPropNode* arrayElements(lua_State* L, int32_t appId)
{
    // Only the values are kept, not their keys: {[5]=7, x="a"} gives two elements, which pushArray
    // later puts at 1 and 2. Nested tables and booleans are skipped.
    LuaPropNode* first = nullptr;
    LuaPropNode** tail = &first;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        const int type = lua_type(L, -1);
        LuaPropNode* element = nullptr;
        if (type == LUA_TNUMBER)
            element = newPropIntElement(appId, storedInteger(L, -1));
        else if (type == LUA_TSTRING)
            element = newPropStringElement(appId, lua_tostring(L, -1));
        // Drops the value but leaves the key, which lua_next needs to find the following entry.
        lua_pop(L, 1);
        if (element) {
            *tail = element;
            tail = &element->next;
        } else if (type == LUA_TNUMBER || type == LUA_TSTRING) {
            lua_pop(L, 1); // no room: the elements stop here
            break;
        }
    }
    return first;
}

// The node of the value at the top with the key below it; null when the
// value is not stored or the heap has no room.
LuaPropNode* nodeOfValue(lua_State* L, int32_t appId)
{
    // The caller has checked that the key is a string. On a number lua_tostring would convert the
    // key in place and confuse lua_next.
    const char* key = lua_tostring(L, -2);
    switch (lua_type(L, -1)) {
    case LUA_TNUMBER:
        return newPropInt(appId, key, storedInteger(L, -1));
    case LUA_TSTRING:
        return newPropString(appId, key, lua_tostring(L, -1));
    case LUA_TTABLE: {
        LuaPropNode* elements = arrayElements(L, appId);
        LuaPropNode* node = newPropArray(appId, key, elements);
        // Without a node nothing refers to the elements, so they are freed here.
        if (!node)
            freePropNodes(elements);
        return node;
    }
    case LUA_TUSERDATA: {
        const auto* item =
            static_cast<const SwitchItem*>(luaL_testudata(L, -1, SwitchItemMetatable));
        return item ? newPropSwitch(appId, key, *item) : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

namespace lua_runtime {

int propNodesToLuaTable(const LuaPropNode* list)
{
    lua_State* L = luaState;
    if (!L)
        return 0;
    int reference = LuaNoReference;
    const bool enabled = underRecoveryPoint([L, list, &reference] {
        lua_newtable(L);
        for (const LuaPropNode* node = list; node; node = node->next) {
            // The order matters: lua_setfield pops a value, so it may run only when pushNodeValue
            // has pushed one. With a repeated key the later node wins.
            if (node->key && pushNodeValue(L, *node))
                lua_setfield(L, -2, node->key);
        }
        reference = luaL_ref(L, LUA_REGISTRYINDEX);
    });
    return enabled ? reference : LuaNoReference;
}

LuaPropNode* appDataToPropNodes(const LuaApp& app)
{
    lua_State* L = luaState;
    if (!L || app.dataRef == LuaNoReference)
        return nullptr;
    LuaPropNode* first = nullptr;
    const int32_t appId = app.appId;
    const int reference = app.dataRef;
    // After a panic elsewhere the state still holds the values: only a panic
    // inside this walk loses them.
    bool walked = false;
    underRecoveryPoint([L, appId, reference, &first, &walked] {
        const int top = lua_gettop(L);
        if (lua_rawgeti(L, LUA_REGISTRYINDEX, reference) == LUA_TTABLE) {
            LuaPropNode** tail = &first;
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                LuaPropNode* node =
                    lua_type(L, -2) == LUA_TSTRING ? nodeOfValue(L, appId) : nullptr;
                // Each node is linked as soon as it exists, so after a panic the list built so far
                // can be reached from first and freed.
                if (node) {
                    *tail = node;
                    tail = &node->next;
                }
                lua_pop(L, 1);
            }
        }
        // Drops whatever lua_rawgeti pushed, table or not.
        lua_settop(L, top);
        walked = true;
    });
    if (!walked) {
        freePropNodes(first);
        return nullptr;
    }
    return first;
}

bool gatherAppProps(int32_t appId, LuaPropNode** nodes)
{
    const LuaApp* app = luaState ? findApp(appId) : nullptr;
    if (!app || app->dataRef == LuaNoReference)
        return false;
    *nodes = appDataToPropNodes(*app);
    // True with a null list means the table held nothing to store.
    return true;
}

int writeRunningLuaProps(JsonDoc& writer, const Vector<LuaPropsEntry>* list)
{
    // When an identifier is listed twice, the first entry counts.
    const auto firstNodes = [list](int32_t appId) -> const LuaPropNode* {
        if (list) {
            for (const LuaPropsEntry& entry : *list) {
                if (entry.appId == appId)
                    return entry.nodes;
            }
        }
        return nullptr;
    };
    writer.beginArray();
    for (int position = 0; position < appCount(); ++position) {
        const LuaApp& app = *appAt(position);
        if (app.dataRef == LuaNoReference) {
            writeLuaPropsSectionObject(writer, app.appId, firstNodes(app.appId));
            continue;
        }
        LuaPropNode* values = appDataToPropNodes(app);
        writeLuaPropsSectionObject(writer, app.appId, values);
        freePropNodes(values);
    }
    // With records 3 and 7 and list entries 5 and 7, the sections come out as 3, 7, 5.
    if (list) {
        for (const LuaPropsEntry& entry : *list) {
            if (!findApp(entry.appId))
                writeLuaPropsSectionObject(writer, entry.appId, entry.nodes);
        }
    }
    return writer.endArray();
}

} // namespace lua_runtime
