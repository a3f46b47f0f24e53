#pragma once

#include "model/Model.h"
#include "model/ModelFileReader.h"
#include "model/ModelFileWriter.h"
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <string>

// A JSON sink that collects the written document; it can refuse to open or
// fail every write.
struct TextSink
{
    std::string text;
    bool failOpen = false;
    bool failWrites = false;

    static int write(const char* buffer, int16_t count, bool open, bool close, void* user)
    {
        TextSink& sink = *static_cast<TextSink*>(user);
        if (open) {
            return sink.failOpen ? -1 : 0;
        }
        if (sink.failWrites) {
            return -1;
        }
        sink.text.append(buffer, count);
        return close ? 0 : 1;
    }
};

// Reads a model document from text into the model.
inline int readText(Model& model, const std::string& text)
{
    JsonMemorySource source{text.data(), text.size(), 0};
    return readModelDocument(model, jsonMemorySource, &source);
}

// The whole model document as text.
inline std::string writeText(const Model& model)
{
    TextSink sink;
    EXPECT_EQ(writeModelDocument(model, TextSink::write, &sink), 0);
    return sink.text;
}
