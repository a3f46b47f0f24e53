/*
 * Checks the two ways of producing JSON text: streaming calls on a document, which give compact
 * text, and writeDocument(), which prints a finished tree with indentation. Both deliver to a
 * StringSink that collects the text and can be told to fail on open, on a given write or on close.
 * Result 4 stands for calls out of order or a value that cannot be written, and 2 for a failing
 * sink. In streaming, the first error sticks and every later call tested returns it, so a caller
 * may check only the result of close().
 */
#include "JsonTestSupport.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using jsontest::describe;
using jsontest::StringSink;

namespace {

// The caller never writes separators: commas, colons and brackets come from the order of the
// calls. Each writeKey() is paired with an endMember() once its value is complete, even when that
// value is a whole array.
TEST(JsonWriter, WritesCompactEscapedText)
{
    JsonDoc doc;
    StringSink sink;
    EXPECT_EQ(doc.openWrite(StringSink::write, &sink), 0);
    doc.beginObject();
    doc.writeKey("a\"b");
    doc.writeInt(1);
    doc.endMember();
    doc.writeKey("list");
    doc.beginArray();
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so a plain negative
    // literal would have a wider type.
    doc.writeInt(-2147483647 - 1);
    // Tab, line feed, carriage return, quote and backslash come out escaped, while the slash and
    // the two UTF-8 bytes pass through unchanged.
    doc.writeString("t\tn\nr\rq\"b\\/\xc3\xa9");
    doc.beginObject();
    doc.endObject();
    doc.beginArray();
    doc.endArray();
    doc.endArray();
    doc.endMember();
    EXPECT_EQ(doc.endObject(), 0);
    EXPECT_EQ(doc.close(), 0);
    EXPECT_TRUE(sink.closed);
    EXPECT_EQ(sink.text, "{\"a\\\"b\":1,\"list\":[-2147483648,\"t\\tn\\nr\\rq\\\"b\\\\/"
                         "\xc3\xa9\",{},[]]}");
}

TEST(JsonWriter, LoneScalarIsADocument)
{
    JsonDoc doc;
    StringSink sink;
    doc.openWrite(StringSink::write, &sink);
    // A null string is written as an empty one, so the output is still a valid document.
    EXPECT_EQ(doc.writeString(nullptr), 0);
    EXPECT_EQ(doc.close(), 0);
    EXPECT_EQ(sink.text, "\"\"");
}

struct MisuseCase
{
    // Also becomes the last part of the test's name, so it must be unique in the list and consist
    // of letters and digits.
    const char* name;
    std::function<void(JsonDoc&)> calls;
    std::string written; // what reaches the sink before it is closed
};

// GoogleTest finds this function by argument-dependent lookup and uses it to show the parameter in
// its messages.
void PrintTo(const MisuseCase& c, std::ostream* os)
{
    *os << c.name;
}

class JsonWriterMisuse : public ::testing::TestWithParam<MisuseCase>
{
};

// Each sequence fails with 4; the sink is closed at once and every later
// call answers 4 without writing.
TEST_P(JsonWriterMisuse, LatchesStructureError)
{
    // The text accepted before the wrong call still reaches the sink, although it is far shorter
    // than a buffer, and the wrong call adds nothing to it. Comparing the text again at the end
    // shows that the later calls add nothing either.
    JsonDoc doc;
    StringSink sink;
    ASSERT_EQ(doc.openWrite(StringSink::write, &sink), 0);
    GetParam().calls(doc);
    EXPECT_EQ(doc.result(), 4);
    EXPECT_TRUE(sink.closed);
    EXPECT_EQ(sink.text, GetParam().written);
    EXPECT_EQ(doc.writeInt(1), 4);
    EXPECT_EQ(doc.beginArray(), 4);
    EXPECT_EQ(doc.endObject(), 4);
    EXPECT_EQ(doc.close(), 4);
    EXPECT_EQ(sink.text, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, JsonWriterMisuse,
    ::testing::Values(MisuseCase{"TwoTopLevelScalars",
                                 [](JsonDoc& d) {
                                     d.writeInt(1);
                                     d.writeInt(2);
                                 },
                                 "1"},
                      MisuseCase{"SecondTopLevelObject",
                                 [](JsonDoc& d) {
                                     d.beginObject();
                                     d.endObject();
                                     d.beginObject();
                                 },
                                 "{}"},
                      MisuseCase{"ScalarInsideObject",
                                 [](JsonDoc& d) {
                                     // Directly inside an object only a key may follow, so the
                                     // value is refused and just the opening brace is delivered.
                                     d.beginObject();
                                     d.writeInt(1);
                                 },
                                 "{"},
                      MisuseCase{"KeyInsideArray",
                                 [](JsonDoc& d) {
                                     d.beginArray();
                                     d.writeKey("a");
                                 },
                                 "["},
                      MisuseCase{"KeyAtTopLevel", [](JsonDoc& d) { d.writeKey("a"); }, ""},
                      MisuseCase{"TwoValuesInAMember",
                                 [](JsonDoc& d) {
                                     d.beginObject();
                                     d.writeKey("a");
                                     d.writeInt(1);
                                     d.writeInt(2);
                                 },
                                 "{\"a\":1"},
                      MisuseCase{"EndMemberWithoutValue",
                                 [](JsonDoc& d) {
                                     // The colon in the expected text shows that writeKey() writes
                                     // it at once, without waiting for the value.
                                     d.beginObject();
                                     d.writeKey("a");
                                     d.endMember();
                                 },
                                 "{\"a\":"},
                      MisuseCase{"EndObjectClosesArray",
                                 [](JsonDoc& d) {
                                     d.beginArray();
                                     d.endObject();
                                 },
                                 "["},
                      MisuseCase{"EndObjectWithOpenMember",
                                 [](JsonDoc& d) {
                                     // A member stays open after its value until endMember() is
                                     // called, so the object cannot be closed yet.
                                     d.beginObject();
                                     d.writeKey("a");
                                     d.writeInt(1);
                                     d.endObject();
                                 },
                                 "{\"a\":1"},
                      MisuseCase{"EndArrayAtTopLevel", [](JsonDoc& d) { d.endArray(); }, ""},
                      MisuseCase{"CloseWithOpenArray",
                                 [](JsonDoc& d) {
                                     d.beginArray();
                                     d.writeInt(1);
                                     // Here close() itself is the wrong call, so its own result is
                                     // checked as well as the latched one.
                                     EXPECT_EQ(d.close(), 4);
                                 },
                                 "[1"}),
    [](const ::testing::TestParamInfo<MisuseCase>& info) { return std::string(info.param.name); });

TEST(JsonWriter, CallsWithoutAnOpenSinkAreOutOfOrder)
{
    JsonDoc doc;
    EXPECT_EQ(doc.writeInt(1), 4);
    // The second document goes through a complete cycle first: closing works once, and another
    // close() is out of order just like a write before any open.
    JsonDoc closed;
    StringSink sink;
    closed.openWrite(StringSink::write, &sink);
    closed.writeInt(1);
    EXPECT_EQ(closed.close(), 0);
    EXPECT_EQ(closed.close(), 4);
    EXPECT_EQ(sink.text, "1");
}

TEST(JsonWriter, SinkFailingOnOpenLatchesStreamFailure)
{
    JsonDoc doc;
    StringSink sink;
    sink.failOpen = true;
    EXPECT_EQ(doc.openWrite(StringSink::write, &sink), 2);
    EXPECT_EQ(doc.beginObject(), 2);
    EXPECT_EQ(doc.writeKey("a"), 2);
    EXPECT_EQ(doc.close(), 2);
    EXPECT_EQ(doc.openWrite(nullptr, nullptr), 2);
}

TEST(JsonWriter, FailedBufferWriteIsPassedOn)
{
    JsonDoc doc;
    StringSink sink;
    // Writes are counted from 0, so 1 lets the first buffer through and refuses the next.
    sink.failOnWrite = 1; // the second full buffer
    doc.openWrite(StringSink::write, &sink);
    doc.beginArray();
    int result = 0;
    int calls = 0;
    // With the opening bracket, n strings take 13 * n bytes: ten quoted digits make 12, plus a
    // comma between strings. Byte 256, the end of the second 128-byte buffer, therefore falls
    // inside the 20th string (247 to 260). The limit of 1000 calls only keeps the loop from
    // running forever if no failure is ever returned.
    while (result == 0 && calls < 1000) {
        result = doc.writeString("0123456789");
        ++calls;
    }
    EXPECT_EQ(result, 2);
    EXPECT_EQ(sink.text.size(), 128u); // only the first buffer arrived
    EXPECT_TRUE(sink.closed);
    EXPECT_EQ(doc.endArray(), 2);
    EXPECT_EQ(doc.close(), 2);
}

TEST(JsonWriter, FailedCloseIsPassedOn)
{
    JsonDoc doc;
    StringSink sink;
    sink.failClose = true;
    doc.openWrite(StringSink::write, &sink);
    // The number is accepted without complaint; the failure appears only when the sink is closed,
    // and result() keeps it afterwards.
    doc.writeInt(5);
    EXPECT_EQ(doc.close(), 2);
    EXPECT_EQ(doc.result(), 2);
}

TEST(JsonWriter, ModelDocumentRoundTrips)
{
    JsonDoc writer;
    StringSink written;
    ASSERT_EQ(jsontest::writeModelDocument(writer, StringSink::write, &written), 0);
    // A text of this size fills the 128-byte buffer more than 150 times, so strings and numbers
    // get split across buffer borders.
    EXPECT_GT(written.text.size(), 20000u);
    EXPECT_LT(written.text.size(), 40000u);

    JsonDoc reader;
    JsonMemorySource source{written.text.data(), written.text.size(), 0};
    ASSERT_EQ(reader.parse(jsonMemorySource, nullptr, &source, nullptr), 0);
    // Lookups ignore case, so "model" finds "Model". They can also reorder members, which is why
    // the tree is described for comparison only after them.
    JsonObject* model = jsonGetObject("model", reader.root().asObject());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(*jsonGetInt("Min", model), INT32_MIN);
    EXPECT_EQ(*jsonGetInt("Max", model), INT32_MAX);
    EXPECT_STREQ(jsonGetString("NAME", model)->c_str(), "Glider \xc3\xa9t\xc3\xa9");

    // Streaming the tree back (lookups reorder only the "Model" section)
    // and printing it indented both read back to the same tree.
    const std::string tree = describe(&reader.root());
    JsonDoc restream;
    StringSink compact;
    restream.openWrite(StringSink::write, &compact);
    jsontest::streamTree(restream, &reader.root());
    // The outcome of streamTree() is not looked at separately, since an error in any of its calls
    // would be latched and returned here.
    ASSERT_EQ(restream.close(), 0);
    StringSink indented;
    ASSERT_EQ(reader.writeDocument(StringSink::write, &indented), 0);
    for (const std::string* text : {&compact.text, &indented.text}) {
        JsonDoc again;
        JsonMemorySource copy{text->data(), text->size(), 0};
        ASSERT_EQ(again.parse(jsonMemorySource, nullptr, &copy, nullptr), 0);
        EXPECT_EQ(describe(&again.root()), tree);
    }
}

TEST(JsonTreeWriter, PrintsTheIndentedLayout)
{
    // The input holds the two-character escape for a tab. It is parsed to a real tab and escaped
    // again on output, so it looks the same in the result.
    const std::string text = "[{\"id\":1,\"text\":\"a\\tb\"},{\"id\":-2,\"list\":[3,[]],\"o\":{}}]";
    JsonDoc doc;
    JsonMemorySource source{text.data(), text.size(), 0};
    ASSERT_EQ(doc.parse(jsonMemorySource, nullptr, &source, nullptr), 0);
    StringSink sink;
    EXPECT_EQ(doc.writeDocument(StringSink::write, &sink), 0);
    // Each level indents by two spaces, and an empty array or object still puts its closing
    // bracket on a line of its own. The text ends with a line feed.
    EXPECT_EQ(sink.text, "[\n"
                         "  {\n"
                         "    \"id\":1,\n"
                         "    \"text\":\"a\\tb\"\n"
                         "  },\n"
                         "  {\n"
                         "    \"id\":-2,\n"
                         "    \"list\":[\n"
                         "      3,\n"
                         "      [\n"
                         "      ]\n"
                         "    ],\n"
                         "    \"o\":{\n"
                         "    }\n"
                         "  }\n"
                         "]\n");
}

TEST(JsonTreeWriter, ScalarRootGetsALineFeed)
{
    JsonDoc doc;
    // The tree is set directly without parsing; writeDocument() needs only a root value, not a
    // parsed text.
    doc.root().setInt(-5);
    StringSink sink;
    EXPECT_EQ(doc.writeDocument(StringSink::write, &sink), 0);
    EXPECT_EQ(sink.text, "-5\n");
}

TEST(JsonTreeWriter, ReportsSinkFailuresAndEmptyValues)
{
    JsonDoc doc;
    StringSink refusing;
    refusing.failOpen = true;
    EXPECT_EQ(doc.writeDocument(StringSink::write, &refusing), 2);

    ASSERT_EQ(doc.root().setArray(), 0);
    // Printed with indentation, 100 strings take about 1600 bytes, at 16 bytes for a line such as
    // two spaces, 12 quoted characters, comma and line feed.
    for (int i = 0; i < 100; ++i) {
        jsonAddElement(doc.root().asArray())->setString("0123456789");
    }
    StringSink failing;
    failing.failOnWrite = 0;
    EXPECT_EQ(doc.writeDocument(StringSink::write, &failing), 2);
    EXPECT_TRUE(failing.closed);
    StringSink closing;
    closing.failClose = true;
    EXPECT_EQ(doc.writeDocument(StringSink::write, &closing), 2);

    // Added last, since a value without a type makes the document unprintable. The result is 4
    // although the calls before gave 2, so unlike streaming, writeDocument() does not keep an
    // earlier failure.
    jsonAddElement(doc.root().asArray()); // a value of type none
    StringSink sink;
    EXPECT_EQ(doc.writeDocument(StringSink::write, &sink), 4);
    EXPECT_TRUE(sink.closed);
}

} // namespace
