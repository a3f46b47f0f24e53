#pragma once

#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class JsonValue;
struct JsonMember;

// Order of an object's members: by name, ignoring ASCII letter case, sorted
// with the halving-gap exchange sort. The first lookup sorts the members in
// place; lookups then bisect.
struct JsonMemberOrder
{
    static constexpr VectorSort sort = VectorSort::HalvingGap;
    static int compare(JsonMember* const& a, JsonMember* const& b);
    static int compareKey(const char* name, JsonMember* const& member);
    template <typename Key> static int compareKey(const Key& name, JsonMember* const& member)
    {
        return compareKey(static_cast<const char*>(name), member);
    }
};

// Elements of an array and members of an object; the value owning the
// container owns the pointed-to elements and members.
using JsonArray = Vector<JsonValue*>;
using JsonObject = Vector<JsonMember*, JsonMemberOrder>;

// One value of a JSON tree. It owns its payload: destroying or re-setting the
// value destroys the old payload recursively.
class JsonValue
{
public:
    enum Type : int32_t
    {
        TypeNone = 0,
        TypeInt = 1,
        TypeString = 2,
        TypeArray = 3,
        TypeObject = 4,
    };

    // Type none, no payload.
    JsonValue() = default;
    ~JsonValue() { clear(); }
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;

    // Destroys the old payload, then: for TypeInt copies the int32_t that
    // payload points to; for TypeString, TypeArray and TypeObject takes over
    // the String, JsonArray or JsonObject (allocated with new); TypeNone
    // leaves the value empty.
    void set(int32_t type, void* payload);
    // Destroys the payload; the type becomes none.
    void clear();

    int32_t type() const { return type_; }
    // The integer when the type is TypeInt, else null.
    int32_t* asInt() { return type_ == TypeInt ? &integer_ : nullptr; }
    // The text when the type is TypeString, else null.
    String* asString() { return type_ == TypeString ? static_cast<String*>(payload_) : nullptr; }
    // The element vector when the type is TypeArray, else null.
    JsonArray* asArray()
    {
        return type_ == TypeArray ? static_cast<JsonArray*>(payload_) : nullptr;
    }
    // The member vector when the type is TypeObject, else null.
    JsonObject* asObject()
    {
        return type_ == TypeObject ? static_cast<JsonObject*>(payload_) : nullptr;
    }

    // Tree building (the value's old payload is destroyed first). Each returns
    // 0, or 5 when memory ran out or a text is longer than 254 bytes (the
    // value is then none).
    int setInt(int32_t value);
    int setString(const char* text);
    int setArray();  // an empty array
    int setObject(); // an empty object

private:
    int32_t type_ = TypeNone;
    int32_t integer_ = 0;
    void* payload_ = nullptr;
};

// One member of an object.
struct JsonMember
{
    String name;
    JsonValue value;
};

// Appends a new none value to the array and returns it; null when the array
// is missing or memory ran out.
JsonValue* jsonAddElement(JsonArray* array);
// Appends a new member with the name and a none value to the object and
// returns its value; null when the object is missing or memory ran out.
JsonValue* jsonAddMember(JsonObject* object, const char* name);

// Lookups by member name, ignoring ASCII letter case. The first lookup in an
// object sorts its members by name. A missing object or name, or a member of
// another type than asked for, gives null. When names repeat, whichever the
// bisection meets first is found.
int32_t* jsonGetInt(const char* name, JsonObject* object);
String* jsonGetString(const char* name, JsonObject* object);
JsonArray* jsonGetArray(const char* name, JsonObject* object);
JsonObject* jsonGetObject(const char* name, JsonObject* object);

// Lookups by element index: null when the array is missing, the index is
// outside 0..count-1 or the element has another type.
int32_t* jsonArrayInt(int index, JsonArray* array);
String* jsonArrayString(int index, JsonArray* array);
JsonArray* jsonArrayArray(int index, JsonArray* array);
JsonObject* jsonArrayObject(int index, JsonArray* array);
