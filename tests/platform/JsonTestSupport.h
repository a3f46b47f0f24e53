#pragma once

// Shared pieces of the JSON tests and benchmark: an in-memory sink, a source
// that answers in chunks, a text description of a value tree, and a
// model-sized document written through the streaming writer.

#include "platform/JsonDoc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace jsontest {

// Collects written bytes; can fail on open, on the n-th buffer write or on
// close.
struct StringSink
{
    std::string text;
    bool failOpen = false;
    int failOnWrite = -1; // index of the full-buffer write that fails
    bool failClose = false;
    int writes = 0;
    bool open = false;
    bool closed = false;

    static int write(const char* buffer, int16_t count, bool openFlag, bool closeFlag, void* user)
    {
        StringSink& sink = *static_cast<StringSink*>(user);
        if (openFlag) {
            if (sink.failOpen) {
                return -1;
            }
            sink.open = true;
            return 0;
        }
        if (!sink.open || sink.closed) {
            return -1;
        }
        if (closeFlag) {
            sink.closed = true;
            sink.text.append(buffer, count);
            return sink.failClose ? -1 : 0;
        }
        if (sink.writes++ == sink.failOnWrite) {
            return -1;
        }
        sink.text.append(buffer, count);
        return 1;
    }
};

// Hands the text out in pieces: first everything before `split`, then the
// rest, at most `step` bytes per answer, with an answer of 0 between the two
// pieces (the reader must ask again).
struct ChunkedSource
{
    std::string data;
    size_t split = 0;
    size_t step = 128;
    size_t position = 0;
    bool zeroGiven = false;
    int closeCalls = 0;

    static int16_t read(char* buffer, int16_t count, bool open, void* user)
    {
        if (open && !user) {
            return -1;
        }
        ChunkedSource& source = *static_cast<ChunkedSource*>(user);
        if (open) {
            source.position = 0;
            source.zeroGiven = false;
            return 0;
        }
        if (source.position == source.split && !source.zeroGiven) {
            source.zeroGiven = true;
            return 0;
        }
        size_t end = source.position < source.split ? source.split : source.data.size();
        if (source.position >= end) {
            return -1;
        }
        size_t n = end - source.position;
        n = std::min({n, source.step, static_cast<size_t>(count)});
        std::memcpy(buffer, source.data.data() + source.position, n);
        source.position += n;
        return static_cast<int16_t>(n);
    }
};

// Compact text of a value tree: integers in decimal, strings quoted (raw
// bytes), arrays and objects with their items in stored order, none as "~".
inline std::string describe(JsonValue* value)
{
    switch (value->type()) {
    case JsonValue::TypeInt:
        return std::to_string(*value->asInt());
    case JsonValue::TypeString:
        return "\"" + std::string(value->asString()->c_str()) + "\"";
    case JsonValue::TypeArray: {
        std::string text = "[";
        for (JsonValue* item : *value->asArray()) {
            text += (text.size() > 1 ? "," : "") + describe(item);
        }
        return text + "]";
    }
    case JsonValue::TypeObject: {
        std::string text = "{";
        for (JsonMember* member : *value->asObject()) {
            text += (text.size() > 1 ? "," : "") + std::string(member->name.c_str()) + ":" +
                    describe(&member->value);
        }
        return text + "}";
    }
    default:
        return "~";
    }
}

// Writes a value tree through the streaming writer of a context opened for
// writing; returns the latched result.
inline int streamTree(JsonDoc& doc, JsonValue* value)
{
    switch (value->type()) {
    case JsonValue::TypeInt:
        return doc.writeInt(*value->asInt());
    case JsonValue::TypeString:
        return doc.writeString(value->asString()->c_str());
    case JsonValue::TypeArray:
        doc.beginArray();
        for (JsonValue* item : *value->asArray()) {
            streamTree(doc, item);
        }
        return doc.endArray();
    case JsonValue::TypeObject:
        doc.beginObject();
        for (JsonMember* member : *value->asObject()) {
            doc.writeKey(member->name.c_str());
            streamTree(doc, &member->value);
            doc.endMember();
        }
        return doc.endObject();
    default:
        return doc.result();
    }
}

inline void writeIntMember(JsonDoc& doc, const char* name, int32_t value)
{
    doc.writeKey(name);
    doc.writeInt(value);
    doc.endMember();
}

inline void writeStringMember(JsonDoc& doc, const char* name, const char* text)
{
    doc.writeKey(name);
    doc.writeString(text);
    doc.endMember();
}

// One list section {"Type": type, "Data": [count objects of typed records]}.
inline void writeListSection(JsonDoc& doc, const char* name, int type, int count, int fields)
{
    doc.writeKey(name);
    doc.beginObject();
    writeIntMember(doc, "Type", type);
    doc.writeKey("Data");
    doc.beginArray();
    for (int i = 0; i < count; ++i) {
        doc.beginObject();
        writeIntMember(doc, "Type", type * 100 + i);
        writeIntMember(doc, "Index", i);
        std::string label = std::string(name) + " #" + std::to_string(i) + " \"q\"\t\\";
        writeStringMember(doc, "Name", label.c_str());
        for (int f = 0; f < fields; ++f) {
            const std::string key = "Field" + std::to_string(f);
            writeIntMember(doc, key.c_str(), (i * 7919 + f * 104729) % 8001 - 4000);
        }
        doc.writeKey("Curve");
        doc.beginArray();
        for (int p = 0; p < 5; ++p) {
            doc.writeInt(-4000 + p * 2000 + i);
        }
        doc.endArray();
        doc.endMember();
        doc.endObject();
    }
    doc.endArray();
    doc.endMember();
    doc.endObject();
    doc.endMember();
}

// A document shaped like a model file (about 30 KB): one object of typed
// sections and lists of typed records. Returns the writer's final result.
inline int writeModelDocument(JsonDoc& doc, JsonDoc::WriteFn write, void* user)
{
    doc.openWrite(write, user);
    doc.beginObject();
    doc.writeKey("Model");
    doc.beginObject();
    writeIntMember(doc, "Type", 1);
    writeStringMember(doc, "Name", "Glider \xc3\xa9t\xc3\xa9");
    writeIntMember(doc, "Version", 603);
    writeIntMember(doc, "Min", INT32_MIN);
    writeIntMember(doc, "Max", INT32_MAX);
    doc.endObject();
    doc.endMember();
    writeListSection(doc, "Functions", 2, 24, 8);
    writeListSection(doc, "Servos", 3, 24, 10);
    writeListSection(doc, "FreeMixes", 4, 30, 6);
    writeListSection(doc, "LogicSwitches", 5, 24, 5);
    writeListSection(doc, "Telemetry", 6, 40, 4);
    doc.endObject();
    return doc.close();
}

} // namespace jsontest
