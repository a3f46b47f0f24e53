/*
 * Writes and parses JSON files through jsonFileSink and jsonFileSource, and calls the source by
 * hand to pin its call sequence. An open call carries the path, read calls return a byte count or
 * -1, and a closing call carries no path. The open file is kept between calls by the source, not
 * by the caller, so readers and writers compete for one slot.
 */
#include "JsonTestSupport.h"
#include "support/TempWorkDir.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using jsontest::describe;

namespace {

class JsonFileStream : public TempWorkDir
{
};

TEST_F(JsonFileStream, WritesAndReadsBackAFile)
{
    JsonDoc writer;
    char path[] = "./Model/m1.jsn";
    // The sink reports 2 for a missing folder, so Model must exist before the write.
    writeFile("Model/.keep", "");
    ASSERT_EQ(jsontest::writeModelDocument(writer, jsonFileSink, path), 0);

    jsontest::StringSink memory;
    JsonDoc again;
    ASSERT_EQ(jsontest::writeModelDocument(again, jsontest::StringSink::write, &memory), 0);
    EXPECT_EQ(readFile("Model/m1.jsn"), memory.text);

    JsonDoc reader;
    ASSERT_EQ(jsonParseFile(reader, "./Model/m1.jsn", nullptr, nullptr), 0);
    JsonMemorySource source{memory.text.data(), memory.text.size(), 0};
    JsonDoc fromMemory;
    ASSERT_EQ(fromMemory.parse(jsonMemorySource, nullptr, &source, nullptr), 0);
    EXPECT_EQ(describe(&reader.root()), describe(&fromMemory.root()));
}

TEST_F(JsonFileStream, MissingFileOrPathGivesStreamFailure)
{
    JsonDoc doc;
    char missing[] = "./nothing.jsn";
    EXPECT_EQ(doc.parse(jsonFileSource, nullptr, missing, nullptr), 2);
    EXPECT_EQ(doc.parse(jsonFileSource, nullptr, nullptr, nullptr), 2);
    char noFolder[] = "./NoFolder/x.jsn";
    EXPECT_EQ(doc.openWrite(jsonFileSink, noFolder), 2);
    JsonDoc unnamed;
    EXPECT_EQ(unnamed.openWrite(jsonFileSink, nullptr), 2);
}

TEST_F(JsonFileStream, EmptyAndTruncatedFilesGiveErrors)
{
    writeFile("empty.jsn", "");
    // Ends inside a number: the 2 needs a following byte to be complete, so the result is 3,
    // whereas an empty input gives 4.
    writeFile("cut.jsn", "{\"a\":[1,2");
    writeFile("cutString.jsn", "{\"a\":\"abc");
    JsonDoc doc;
    char empty[] = "empty.jsn";
    char cut[] = "cut.jsn";
    char cutString[] = "cutString.jsn";
    EXPECT_EQ(doc.parse(jsonFileSource, nullptr, empty, nullptr), 4);
    EXPECT_EQ(doc.parse(jsonFileSource, nullptr, cut, nullptr), 3);
    EXPECT_EQ(doc.parse(jsonFileSource, nullptr, cutString, nullptr), 3);
}

// A value callback that tries to write while the parse holds the slot.
bool writeDuringParse(JsonValue*, int* result, void* target)
{
    // The target is the output path. Storing 0 lets the parse go on, while 99 would end it and
    // become its result.
    JsonDoc writer;
    *result = writer.openWrite(jsonFileSink, target) == 2 ? 0 : 99;
    return true;
}

TEST_F(JsonFileStream, SlotRefusesTheOtherDirection)
{
    writeFile("in.jsn", "[1,2] ");
    char in[] = "in.jsn";
    char out[] = "out.jsn";
    JsonDoc reader;
    // The callback runs for 1, 2 and the array, so the refusal is checked three times within one
    // parse.
    EXPECT_EQ(reader.parse(jsonFileSource, writeDuringParse, in, out), 0);
    EXPECT_EQ(readFile("out.jsn"), "");

    // While a write is open, the source refuses to open a file.
    JsonDoc writer;
    ASSERT_EQ(jsonOpenWriteFile(writer, "out.jsn"), 0);
    char buffer[JsonDoc::BufferSize];
    EXPECT_EQ(jsonFileSource(buffer, 0, true, in), -1);
    JsonDoc blocked;
    EXPECT_EQ(blocked.parse(jsonFileSource, nullptr, in, nullptr), 2);
    // The refused reads must leave the open write intact, so this value still reaches the file.
    writer.writeInt(7);
    EXPECT_EQ(writer.close(), 0);
    EXPECT_EQ(readFile("out.jsn"), "7");
    // The slot is free again.
    EXPECT_EQ(reader.parse(jsonFileSource, nullptr, in, nullptr), 0);
}

TEST_F(JsonFileStream, OpeningAgainClosesTheFileReadBefore)
{
    writeFile("a.jsn", "abc");
    writeFile("b.jsn", "xyz");
    char a[] = "a.jsn";
    char b[] = "b.jsn";
    char buffer[JsonDoc::BufferSize];
    ASSERT_EQ(jsonFileSource(buffer, 0, true, a), 0);
    ASSERT_EQ(jsonFileSource(buffer, 0, true, b), 0);
    ASSERT_EQ(jsonFileSource(buffer, JsonDoc::BufferSize, false, nullptr), 3);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    EXPECT_EQ(jsonFileSource(buffer, JsonDoc::BufferSize, false, nullptr), -1); // end closes
    EXPECT_EQ(jsonFileSource(buffer, JsonDoc::BufferSize, false, nullptr), -1); // nothing open
    // The parser's closing call (no path) answers -1.
    ASSERT_EQ(jsonFileSource(buffer, 0, true, a), 0);
    EXPECT_EQ(jsonFileSource(buffer, 0, true, nullptr), -1);
    // The three bytes of a.jsn were never read, so -1 here means the file was closed, not that it
    // ended.
    EXPECT_EQ(jsonFileSource(buffer, JsonDoc::BufferSize, false, nullptr), -1);
}

// A value callback that keeps every value.
bool keepValue(JsonValue*, int*, void*)
{
    return true;
}

TEST_F(JsonFileStream, AnotherThreadWaitsForTheOpenFile)
{
    writeFile("mine.jsn", "[1, 2, 3]");
    writeFile("other.jsn", "{\"other\": 7}");
    char mine[] = "mine.jsn";
    char other[] = "other.jsn";
    char buffer[4];
    ASSERT_EQ(jsonFileSource(buffer, 0, true, mine), 0);

    std::atomic<int> otherResult{-1};
    std::thread reader([&] {
        JsonDoc doc;
        otherResult = doc.parse(jsonOutsideFileSource, keepValue, other, nullptr);
    });
    std::string read;
    // Nine bytes through a four-byte buffer take at least three reads, so the file stays open
    // across several calls.
    for (int16_t n; (n = jsonFileSource(buffer, sizeof buffer, false, mine)) >= 0;) {
        read.append(buffer, static_cast<size_t>(n));
    }
    // The source has already reported the end, yet the other thread must wait until the closing
    // call.
    EXPECT_EQ(otherResult.load(), -1) << "the other read waits while this file is open";
    // Must come before join, which would otherwise wait for a thread that is itself waiting for
    // this file.
    jsonFileSource(buffer, 0, true, nullptr);
    reader.join();
    EXPECT_EQ(read, "[1, 2, 3]");
    EXPECT_EQ(otherResult.load(), 0);
}

} // namespace
