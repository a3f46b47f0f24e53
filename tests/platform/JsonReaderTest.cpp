/*
 * Feeds texts from memory to JsonDoc::parse and checks the result code, the value tree and the
 * calls made to the value callback. Results are 0 for success, 2 when the source cannot open, 3
 * for a lexical error and 4 for a structural one; a nonzero code stored by the callback ends the
 * parse and becomes its result. A table covers single inputs, and the later tests cover limits,
 * callbacks, input cut into pieces and reuse of a context.
 */
#include "JsonTestSupport.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using jsontest::ChunkedSource;
using jsontest::describe;

namespace {

// Parses the text from memory without a value callback.
int parseText(JsonDoc& doc, const std::string& text)
{
    // The source points into the text, so the text must outlive the parse; the explicit size lets
    // NUL bytes through.
    JsonMemorySource source{text.data(), text.size(), 0};
    return doc.parse(jsonMemorySource, nullptr, &source, nullptr);
}

struct ReadCase
{
    const char* name;
    std::string input;
    int result;
    std::string tree; // describe() of the root on success
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class JsonReadCases : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(JsonReadCases, ParsesToResultAndTree)
{
    const ReadCase& c = GetParam();
    JsonDoc doc;
    EXPECT_EQ(parseText(doc, c.input), c.result);
    EXPECT_EQ(doc.result(), c.result);
    if (c.result == 0) {
        EXPECT_EQ(describe(&doc.root()), c.tree);
    } else {
        // A failed case must not leave a partial tree, even when values were read before the
        // error, as in "[1 x]".
        EXPECT_EQ(doc.root().type(), JsonValue::TypeNone);
    }
}

const std::string longText(127, 'x');

// Code 3 is for bytes that form no valid token, including a token cut off by the end of input;
// code 4 is for valid tokens in the wrong place or missing ones. A number ends only at the next
// byte, so "5" gives 3 and "5 " gives 0; likewise {"a":1 gives 3, but 4 with a space after it.
// Integers wrap to 32 bits: 4294967295 is 2^32 - 1 and reads as -1. Reading stops at the close of
// the root, so "[1]x" succeeds.
INSTANTIATE_TEST_SUITE_P(
    Reader, JsonReadCases,
    ::testing::Values(
        ReadCase{"Empty", "", 4, ""}, ReadCase{"OnlySpace", " \r\n\t", 4, ""},
        ReadCase{"LoneString", "\"abc\"", 0, "\"abc\""}, ReadCase{"IntegerAtEnd", "5", 3, ""},
        ReadCase{"IntegerThenSpace", "5 ", 0, "5"}, ReadCase{"EmptyArray", "[]", 0, "[]"},
        ReadCase{"EmptyObject", "{}", 0, "{}"}, ReadCase{"TrailingCommaArray", "[1,]", 0, "[1]"},
        ReadCase{"TrailingCommaObject", "{\"a\":1,}", 0, "{a:1}"},
        ReadCase{"Nested", "{\"a\":[1,{\"b\":\"c\"}],\"d\":-7}", 0, "{a:[1,{b:\"c\"}],d:-7}"},
        ReadCase{"Fraction", "1.5", 3, ""}, ReadCase{"FractionInArray", "[1.5]", 3, ""},
        ReadCase{"Exponent", "[1e5]", 3, ""}, ReadCase{"Plus", "+1", 3, ""},
        ReadCase{"True", "true", 3, ""}, ReadCase{"Null", "[null]", 3, ""},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[]", 3, ""},
        ReadCase{"MinusAlone", "[-,1]", 0, "[0,1]"},
        ReadCase{"Wraps", "[4294967295,2147483648,-2147483648]", 0, "[-1,-2147483648,-2147483648]"},
        ReadCase{"LeadingZeros", "[007]", 0, "[7]"},
        ReadCase{"String127", "\"" + longText + "\"", 0, "\"" + longText + "\""},
        ReadCase{"String128", "\"" + longText + "x\"", 3, ""},
        ReadCase{"RawTab", "\"a\tb\"", 3, ""},
        ReadCase{"RawNul", std::string("\"a\0b\"", 5), 3, ""},
        ReadCase{"Escapes", "\"\\\"\\\\\\n\\r\\t\"", 0, "\"\"\\\n\r\t\""},
        ReadCase{"EscapedControlByte", "\"a\\\x01\"", 3, ""},
        ReadCase{"EscapedLineFeed", "\"a\\\nb\"", 3, ""},
        ReadCase{"UnicodeEscapeKept", "\"\\u00e9\"", 0, "\"\\u00e9\""},
        ReadCase{"Utf8Kept", "\"\xc3\xa9\"", 0, "\"\xc3\xa9\""},
        ReadCase{"UnterminatedString", "\"abc", 3, ""},
        ReadCase{"InputEndsInEscape", "\"ab\\", 3, ""},
        ReadCase{"Comment", "// head\n[1, // one\n2]", 0, "[1,2]"},
        ReadCase{"CommentAtEnd", "[1] // no line feed", 0, "[1]"},
        ReadCase{"UnterminatedComment", "[1, // no line feed", 3, ""},
        ReadCase{"SingleSlash", "[1,/2]", 3, ""}, ReadCase{"StraySlashAtEnd", "/", 3, ""},
        ReadCase{"NulByte", std::string("\0", 1), 3, ""}, ReadCase{"HighByte", "\xFF", 3, ""},
        ReadCase{"CloseOnly", "]", 4, ""}, ReadCase{"Colon", ":", 4, ""},
        ReadCase{"MissingComma", "[1 2]", 4, ""}, ReadCase{"BadSeparator", "[1:2]", 4, ""},
        ReadCase{"LexicalAfterElement", "[1 x]", 3, ""},
        ReadCase{"UnterminatedArray", "[1,", 4, ""},
        ReadCase{"UnterminatedArrayInNumber", "[1", 3, ""},
        ReadCase{"UnterminatedObject", "{\"a\":1", 3, ""},
        ReadCase{"UnterminatedObjectAfterValue", "{\"a\":1 ", 4, ""},
        ReadCase{"NumberName", "{1:2}", 4, ""}, ReadCase{"MissingColon", "{\"a\" 1}", 4, ""},
        ReadCase{"MissingValue", "{\"a\":}", 4, ""},
        ReadCase{"LexicalInObject", "{\"a\":1 x}", 3, ""},
        ReadCase{"BrokenObjectInArray", "[{\"a\":]", 4, ""},
        ReadCase{"BracketInObjectInArray", "[{]", 4, ""}, ReadCase{"MismatchedClose", "[1}", 4, ""},
        ReadCase{"BytesAfterRoot", "[1]x", 0, "[1]"},
        ReadCase{"SecondRootNeverRead", "{} {", 0, "{}"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

std::string nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonReader, AcceptsNestingUpToTheLimit)
{
    JsonDoc doc;
    EXPECT_EQ(parseText(doc, nested(JsonDoc::MaxDepth)), 0);
    std::string objects;
    for (int i = 0; i < JsonDoc::MaxDepth; ++i) {
        // Two levels would give {"a":{"a":1}}; the innermost 1 does not count as a level, so
        // MaxDepth objects still pass.
        objects += "{\"a\":";
    }
    objects += "1" + std::string(JsonDoc::MaxDepth, '}');
    EXPECT_EQ(parseText(doc, objects), 0);
}

TEST(JsonReader, RefusesDeeperNestingWithStructureError)
{
    JsonDoc doc;
    EXPECT_EQ(parseText(doc, nested(JsonDoc::MaxDepth + 1)), 4);
    // Far past the limit the parse must still return a code, where recursion without a limit could
    // use up the stack.
    EXPECT_EQ(parseText(doc, std::string(100000, '[')), 4);
    EXPECT_EQ(doc.root().type(), JsonValue::TypeNone);
}

TEST(JsonReader, CountsEachLineFeedOnce)
{
    JsonDoc doc;
    // The line feeds ending the numbers are read twice but counted once.
    EXPECT_EQ(parseText(doc, "[1\n,\n22\n, x]"), 3);
    EXPECT_EQ(doc.line(), 4);
    EXPECT_EQ(parseText(doc, "// one\n// two\n{\"a\":\n1}"), 0);
    // Again three line feeds, two of them ending comments; 4 rather than 7 shows that the count
    // restarts with each parse.
    EXPECT_EQ(doc.line(), 4);
}

// Records every value handed to the callback; drops or stops as told.
struct Recorder
{
    std::vector<std::string> seen;
    int stopAt = -1; // index of the value whose callback stores stopCode
    int stopCode = 0;
    bool keep = true;

    static bool onValue(JsonValue* value, int* result, void* target)
    {
        Recorder& recorder = *static_cast<Recorder*>(target);
        if (static_cast<int>(recorder.seen.size()) == recorder.stopAt) {
            *result = recorder.stopCode;
        }
        // Added after the index check, so the value that stops the parse is recorded too.
        recorder.seen.push_back(describe(value));
        return recorder.keep;
    }
};

int parseRecorded(JsonDoc& doc, const std::string& text, Recorder& recorder)
{
    JsonMemorySource source{text.data(), text.size(), 0};
    return doc.parse(jsonMemorySource, Recorder::onValue, &source, &recorder);
}

TEST(JsonReader, HandsValuesInnermostFirstAndRootLast)
{
    JsonDoc doc;
    Recorder recorder;
    EXPECT_EQ(parseRecorded(doc, "{\"a\":[1,\"s\"],\"b\":{\"c\":2}}", recorder), 0);
    // An array or object is handed over when it closes, after its contents; member names get no
    // call of their own.
    const std::vector<std::string> expected = {"1", "\"s\"", "[1,\"s\"]",
                                               "2", "{c:2}", "{a:[1,\"s\"],b:{c:2}}"};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(describe(&doc.root()), "{a:[1,\"s\"],b:{c:2}}");
}

TEST(JsonReader, DroppedValuesLeaveAnEmptyRoot)
{
    JsonDoc doc;
    Recorder recorder;
    recorder.keep = false;
    EXPECT_EQ(parseRecorded(doc, "[[1,2],{\"a\":3}]", recorder), 0);
    // Dropped items are gone before their container is handed over, so it shows up empty; a
    // dropped member value takes its name with it.
    const std::vector<std::string> expected = {"1", "2", "[]", "3", "{}", "[]"};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(doc.root().type(), JsonValue::TypeNone);
}

TEST(JsonReader, CallbackCodeEndsTheParseAfterThatValue)
{
    JsonDoc doc;
    Recorder recorder;
    // Index 2 is the value 3. The array around it is never handed over, and its part-built tree is
    // discarded.
    recorder.stopAt = 2;
    recorder.stopCode = 7;
    // "x" would be a lexical error if it were read.
    EXPECT_EQ(parseRecorded(doc, "[1,2,3 x,4]", recorder), 7);
    const std::vector<std::string> expected = {"1", "2", "3"};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(doc.result(), 7);
    EXPECT_EQ(doc.root().type(), JsonValue::TypeNone);
}

TEST(JsonReader, CallbackCodeOnTheRootIsTheResult)
{
    JsonDoc doc;
    Recorder recorder;
    // Index 0 is the 1 and index 1 the root array, which is already complete, so it stays despite
    // the nonzero result.
    recorder.stopAt = 1;
    recorder.stopCode = 21;
    EXPECT_EQ(parseRecorded(doc, "[1]", recorder), 21);
    EXPECT_EQ(describe(&doc.root()), "[1]"); // kept by the callback
}

TEST(JsonReader, SourceThatCannotOpenGivesStreamFailure)
{
    JsonDoc doc;
    ChunkedSource* none = nullptr;
    EXPECT_EQ(doc.parse(ChunkedSource::read, nullptr, none, nullptr), 2);
    EXPECT_EQ(doc.parse(nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(doc.result(), 2);
}

// The document with comments, escapes, numbers at buffer edges and nesting
// gives the same callbacks however the source cuts it into pieces.
TEST(JsonReader, ChunkBoundariesDoNotChangeTheCallbacks)
{
    const std::string text = "// settings\n{\"Version\":\"6.03\",\"List\":[1,-22,333,"
                             "4294967295,-],\r\n\"Text\":\"a\\\"b\\\\c\\td\\u00e9\xc3\xa9\","
                             "\"Obj\":{\"k\":{},\"l\":[[],[7]]}, // tail\n\"End\":0}\n";
    Recorder whole;
    JsonDoc reference;
    ASSERT_EQ(parseRecorded(reference, text, whole), 0);
    // Guards against a comparison of nearly empty lists; the text yields 16 values.
    ASSERT_GT(whole.seen.size(), 10u);

    // At the split the source answers 0 once, which means ask again, not end of input; -1 is the
    // end.
    for (size_t split = 1; split < text.size(); ++split) {
        ChunkedSource source{text, split};
        Recorder pieces;
        JsonDoc doc;
        ASSERT_EQ(doc.parse(ChunkedSource::read, Recorder::onValue, &source, &pieces), 0)
            << "split " << split;
        EXPECT_EQ(pieces.seen, whole.seen) << "split " << split;
        EXPECT_EQ(doc.line(), reference.line()) << "split " << split;
    }
}

TEST(JsonReader, ByteByByteSourceGivesTheSameTree)
{
    const std::string text = "[\"abc\", 12 ,{\"x\":-3}] ";
    // A step of 1 cuts each token longer than one byte, and the split at the end puts the 0 answer
    // after the last byte.
    ChunkedSource source{text, text.size(), 1};
    JsonDoc doc;
    EXPECT_EQ(doc.parse(ChunkedSource::read, nullptr, &source, nullptr), 0);
    EXPECT_EQ(describe(&doc.root()), "[\"abc\",12,{x:-3}]");
}

TEST(JsonReader, ContextIsReusableAfterAFailure)
{
    JsonDoc doc;
    // Fails inside an open array; the next parse on the same context must start without any of it.
    EXPECT_EQ(parseText(doc, "[1,"), 4);
    EXPECT_EQ(parseText(doc, "[2] "), 0);
    EXPECT_EQ(describe(&doc.root()), "[2]");
    EXPECT_EQ(doc.line(), 1);
}

} // namespace
