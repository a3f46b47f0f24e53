/*
 * Builds, destroys and searches the tree of JSON values. The setters allocate a payload and hand
 * it to set, which makes the value its owner; clear later frees it along with everything below.
 * The jsonAdd functions grow a container and return the new empty value for the caller to fill.
 * The typed getters first locate a value through memberValue or element, then let its as-method
 * reject a wrong type, so a missing entry and a mismatched one both come back as null.
 */
#include "platform/JsonValue.h"

#include <new>

namespace {

// Taking an unsigned char keeps bytes from 0x80 up positive, so they sort after ASCII whether or
// not char is signed.
int foldCase(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Negative, zero or positive, like strcmp. "ID" and "id" give 0; "id" against "ids" gives 0 - 's'
// = -115, so a prefix sorts first.
int compareNames(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int difference = foldCase(*a) - foldCase(*b);
        // Testing only a for the terminator is enough: with no difference, b ends at the same
        // place.
        if (difference != 0 || *a == 0) {
            return difference;
        }
    }
}

// The lookup may reorder the object's members, so indexes taken earlier can point to other members
// afterwards.
JsonValue* memberValue(const char* name, JsonObject* object)
{
    if (!object || !name) {
        return nullptr;
    }
    const int index = object->find(name);
    return index < 0 ? nullptr : &(*object)[index]->value;
}

JsonValue* element(int index, JsonArray* array)
{
    if (!array || index < 0 || index >= array->count()) {
        return nullptr;
    }
    return (*array)[index];
}

} // namespace

int JsonMemberOrder::compare(JsonMember* const& a, JsonMember* const& b)
{
    return compareNames(a->name.c_str(), b->name.c_str());
}

// Must order names exactly as compare does, or bisecting the sorted members would miss existing
// ones.
int JsonMemberOrder::compareKey(const char* name, JsonMember* const& member)
{
    return compareNames(name, member->name.c_str());
}

// The old payload goes first, so payload must not belong to this value: passing its own asInt()
// pointer would store 0. A null payload gives integer 0 for TypeInt and an empty value for the
// other types.
void JsonValue::set(int32_t type, void* payload)
{
    clear();
    switch (type) {
    case TypeInt:
        integer_ = payload ? *static_cast<const int32_t*>(payload) : 0;
        type_ = TypeInt;
        break;
    case TypeString:
    case TypeArray:
    case TypeObject:
        payload_ = payload;
        type_ = payload ? type : TypeNone;
        break;
    default:
        break;
    }
}

// Recursion runs through the destructors: deleting an item or member destroys its JsonValue, which
// clears itself in turn. The containers hold bare pointers, so their entries are deleted before
// them.
void JsonValue::clear()
{
    switch (type_) {
    case TypeString:
        delete static_cast<String*>(payload_);
        break;
    case TypeArray: {
        JsonArray* array = static_cast<JsonArray*>(payload_);
        for (JsonValue* item : *array) {
            delete item;
        }
        delete array;
        break;
    }
    case TypeObject: {
        JsonObject* object = static_cast<JsonObject*>(payload_);
        for (JsonMember* member : *object) {
            delete member;
        }
        delete object;
        break;
    }
    default:
        break;
    }
    // Resetting the fields makes a repeated clear harmless, such as the destructor's after an
    // explicit one.
    type_ = TypeNone;
    integer_ = 0;
    payload_ = nullptr;
}

int JsonValue::setInt(int32_t value)
{
    set(TypeInt, &value);
    return 0;
}

int JsonValue::setString(const char* text)
{
    // The old text is gone before the copy is made, so text must not point into this value's own
    // payload.
    clear();
    String* copy = new (std::nothrow) String();
    if (!copy || copy->assign(text) != 0) {
        delete copy;
        return 5;
    }
    set(TypeString, copy);
    return 0;
}

int JsonValue::setArray()
{
    clear();
    JsonArray* array = new (std::nothrow) JsonArray();
    if (!array) {
        return 5;
    }
    set(TypeArray, array);
    return 0;
}

int JsonValue::setObject()
{
    clear();
    JsonObject* object = new (std::nothrow) JsonObject();
    if (!object) {
        return 5;
    }
    set(TypeObject, object);
    return 0;
}

JsonValue* jsonAddElement(JsonArray* array)
{
    if (!array) {
        return nullptr;
    }
    // The element is allocated separately, so the returned pointer stays valid when the array
    // grows.
    JsonValue* value = new (std::nothrow) JsonValue();
    if (!value || array->append(value) != 0) {
        delete value;
        return nullptr;
    }
    return value;
}

JsonValue* jsonAddMember(JsonObject* object, const char* name)
{
    if (!object) {
        return nullptr;
    }
    JsonMember* member = new (std::nothrow) JsonMember();
    // The member joins the object last; until then it is still owned here and deleted on failure.
    if (!member || member->name.assign(name) != 0 || object->append(member) != 0) {
        delete member;
        return nullptr;
    }
    return &member->value;
}

int32_t* jsonGetInt(const char* name, JsonObject* object)
{
    JsonValue* value = memberValue(name, object);
    return value ? value->asInt() : nullptr;
}

String* jsonGetString(const char* name, JsonObject* object)
{
    JsonValue* value = memberValue(name, object);
    return value ? value->asString() : nullptr;
}

JsonArray* jsonGetArray(const char* name, JsonObject* object)
{
    JsonValue* value = memberValue(name, object);
    return value ? value->asArray() : nullptr;
}

JsonObject* jsonGetObject(const char* name, JsonObject* object)
{
    JsonValue* value = memberValue(name, object);
    return value ? value->asObject() : nullptr;
}

int32_t* jsonArrayInt(int index, JsonArray* array)
{
    JsonValue* value = element(index, array);
    return value ? value->asInt() : nullptr;
}

String* jsonArrayString(int index, JsonArray* array)
{
    JsonValue* value = element(index, array);
    return value ? value->asString() : nullptr;
}

JsonArray* jsonArrayArray(int index, JsonArray* array)
{
    JsonValue* value = element(index, array);
    return value ? value->asArray() : nullptr;
}

JsonObject* jsonArrayObject(int index, JsonArray* array)
{
    JsonValue* value = element(index, array);
    return value ? value->asObject() : nullptr;
}
