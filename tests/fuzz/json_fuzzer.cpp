// Feeds arbitrary bytes through the JSON reader's memory source. The value
// callback touches every value (and looks names up, which sorts objects) and
// keeps or drops it by a rule taken from the input. A successful parse is
// printed with the tree writer and must read back to the same tree.
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Touch
{
    uint32_t sum = 0;
    uint32_t dropMask = 0;
    uint32_t seen = 0;
};

void touchTree(JsonValue* value, Touch& touch)
{
    switch (value->type()) {
    case JsonValue::TypeInt:
        touch.sum += static_cast<uint32_t>(*value->asInt());
        break;
    case JsonValue::TypeString:
        touch.sum +=
            value->asString()->length() + static_cast<uint8_t>(value->asString()->byteAt(0));
        break;
    case JsonValue::TypeArray:
        for (uint16_t i = 0; i < value->asArray()->count(); ++i) {
            touch.sum += jsonArrayInt(i, value->asArray()) ? 1u : 0u;
        }
        break;
    case JsonValue::TypeObject: {
        JsonObject* object = value->asObject();
        if (object->count() > 0) {
            const String name((*object)[0]->name);
            touch.sum += jsonGetInt(name.c_str(), object) ? 1u : 0u;
            touch.sum += jsonGetString("type", object) ? 1u : 0u;
        }
        break;
    }
    default:
        break;
    }
}

bool onValue(JsonValue* value, int* /*result*/, void* target)
{
    Touch& touch = *static_cast<Touch*>(target);
    touchTree(value, touch);
    const bool drop = (touch.dropMask >> (touch.seen++ & 31u)) & 1u;
    return !drop;
}

// Compact description used to compare two trees.
void describe(JsonValue* value, std::string& out)
{
    switch (value->type()) {
    case JsonValue::TypeInt:
        out += 'i' + std::to_string(*value->asInt());
        break;
    case JsonValue::TypeString:
        out += 's' + std::to_string(value->asString()->length()) + ':' + value->asString()->c_str();
        break;
    case JsonValue::TypeArray:
        out += '[';
        for (JsonValue* item : *value->asArray()) {
            describe(item, out);
        }
        out += ']';
        break;
    case JsonValue::TypeObject:
        out += '{';
        for (JsonMember* member : *value->asObject()) {
            out += member->name.c_str();
            out += ':';
            describe(&member->value, out);
        }
        out += '}';
        break;
    default:
        out += '~';
        break;
    }
}

int collect(const char* buffer, int16_t count, bool, bool, void* user)
{
    static_cast<std::string*>(user)->append(buffer, static_cast<size_t>(count));
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Touch touch;
    touch.dropMask = size > 0 ? data[0] * 0x01010101u : 0u;
    JsonMemorySource source{reinterpret_cast<const char*>(data), size, 0};
    JsonDoc doc;
    const int result = doc.parse(jsonMemorySource, onValue, &source, &touch);
    if (result != 0 && doc.root().type() != JsonValue::TypeNone) {
        std::abort(); // a failed parse leaves no tree behind
    }
    if (result != 0 || doc.root().type() == JsonValue::TypeNone) {
        return 0;
    }
    std::string printed;
    if (doc.writeDocument(collect, &printed) != 0) {
        std::abort();
    }
    JsonMemorySource again{printed.data(), printed.size(), 0};
    JsonDoc reread;
    if (reread.parse(jsonMemorySource, nullptr, &again, nullptr) != 0) {
        std::abort();
    }
    std::string first;
    std::string second;
    describe(&doc.root(), first);
    describe(&reread.root(), second);
    if (first != second) {
        std::abort();
    }
    return 0;
}
