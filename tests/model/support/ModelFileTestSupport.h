#pragma once

#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/record/Model.h"
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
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

// A file of the test data folder (tests/data/<folder>/<name>) as text.
inline std::string dataFile(const std::string& folder, const std::string& name)
{
    std::ifstream in(std::string(RCE_TEST_DATA) + "/" + folder + "/" + name, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Empty when the texts are equal, else where they first differ with the
// text around that place in each.
inline std::string firstDifference(const std::string& actual, const std::string& expected)
{
    constexpr size_t Context = 80;
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end()) {
        return {};
    }
    const size_t at = static_cast<size_t>(a - actual.begin());
    const size_t from = at > Context ? at - Context : 0;
    return "byte " + std::to_string(at) + ":\n  actual:   ..." + actual.substr(from, 2 * Context) +
           "\n  expected: ..." + expected.substr(from, 2 * Context);
}
