/*
 * Pins down the integer expression language: values, rejected input, the function callback and the
 * raw tokens. The fixture connects the parser to a Calls object whose resolver knows two functions
 * and records argument counts, so tests can tell whether a call reached it. evaluate() returns a
 * value and reports errors separately through hasError(), so a value alone does not prove that the
 * text was valid. The lexer test skips evaluate() and steps through setText() and next().
 */
#include "devices/expr/ExprParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Knows "five()" and "sum(...)" (any arguments); records every call.
struct Calls
{
    std::vector<int> counts;
    // Static, to fit the parser's callback type; the Calls object comes back through the context
    // pointer. An unknown name, or five() with arguments, returns with found untouched, which the
    // parser treats as an error.
    static int32_t resolve(const char* name, int count, const int32_t* arguments, uint8_t* found,
                           void* context)
    {
        auto* calls = static_cast<Calls*>(context);
        calls->counts.push_back(count);
        if (std::strcmp(name, "five") == 0 && count == 0) {
            *found = 1;
            return 5;
        }
        if (std::strcmp(name, "sum") == 0) {
            int32_t total = 0;
            for (int i = 0; i < count; ++i)
                total += arguments[i];
            *found = 1;
            return total;
        }
        return 0;
    }
};

class ExprParserTest : public ::testing::Test
{
protected:
    void SetUp() override { parser.init(&Calls::resolve, &calls); }
    int32_t eval(const char* text)
    {
        const String source(text);
        return parser.evaluate(source);
    }

    Calls calls;
    ExprParser parser;
};

TEST_F(ExprParserTest, ValuesOfValidExpressions)
{
    const struct
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"2 + 3 * 4", 14},
        {"1 | 2 & 4", 0},
        {"1 || 0 && 0", 0},
        {"3 > 2 > 1", 0},
        {"1 << 33", 2},
        {"0 - 16 >> 2", -4},
        {"2 * -3 + 1", -8},
        {"0x1F", 31},
        {"0b101", 5},
        {"007", 7},
        {"-2 + 3", -5},
        {"!0 && 0", 1},
        {"7 / -2", -3},
        {"(1 + 2) * 3", 9},
        {"2 <= 2", 1},
        {"3 != 3", 0},
        {"5 >= 6", 0},
        {"4 == 4", 1},
        {"five() * 2", 10},
        {"sum(1, 2, 3,)", 6},
        {"sum()", 0},
        {"0xFFFFFFFF", -1},
        {"2147483647 + 1", INT32_MIN},
        {"sum(1,2,3,4,5,6,7,8)", 36},
        {"\n 1 +\n 2", 3},
        {"0b", 0},
        {"0B11", 3},
        {"1 + 2 \xFF 5", 3}, // an invalid UTF-8 sequence ends the input
        {"-2147483648 / -1", INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.text), c.value) << c.text;
        EXPECT_FALSE(parser.hasError()) << c.text;
    }
}

TEST_F(ExprParserTest, ErrorsSetTheFlag)
{
    // Among these are numbers the lexer can read but an integer expression refuses, such as 1.5, a
    // bare function name, and a ninth argument. A bare 0x is an error although a bare 0b counts as
    // 0. Valid UTF-8 outside ASCII is an error too, whereas an invalid sequence quietly ends the
    // input.
    const char* errors[] = {
        "1 2",
        "1 + 2)",
        "1 =",
        "3 ;",
        "(1 + 2",
        "5 / 0",
        "1.5",
        "1e3",
        ".5",
        "12ab",
        "",
        "five",
        "nope()",
        "sum(1 2)",
        "0x",
        "0xAG",
        "1.2.3",
        "1e",
        "\"a\"",
        "#",
        "0b12",
        "1 + \xC3\xA4",
        "sum(1,2,3,4,5,6,7,8,9)",
        "abcdefghijklmnopq()", // a 17-character name
    };
    for (const char* text : errors) {
        eval(text);
        EXPECT_TRUE(parser.hasError()) << text;
    }
}

TEST_F(ExprParserTest, CallsReachTheCallback)
{
    // Eight arguments are the most a call can carry; the callback must get all of them in one
    // call.
    EXPECT_EQ(eval("sum(1,2,3,4,5,6,7,8)"), 36);
    ASSERT_EQ(calls.counts.size(), 1u);
    EXPECT_EQ(calls.counts[0], 8);
    calls.counts.clear();
    eval("sum(1,2,3,4,5,6,7,8,9)");
    EXPECT_TRUE(calls.counts.empty()); // never called for a ninth argument
    // The longest name that still reaches the callback; with 17 characters the name itself is an
    // error.
    eval("abcdefghijklmnop()");        // 16 characters: a name the callback does not know
    EXPECT_EQ(calls.counts.size(), 1u);
    EXPECT_TRUE(parser.hasError());

    calls.counts.clear();
    // The bare name is still resolved, as a call with no arguments, which gives 5 + 1 = 6 along
    // with the error flag.
    EXPECT_EQ(eval("five + 1"), 6); // a bare name: an error, but its value is known
    EXPECT_TRUE(parser.hasError());
    EXPECT_EQ(calls.counts, std::vector<int>{0});

    ExprParser bare;
    // Without a callback no function is known, so a call must end in an error and not in a jump
    // through null.
    bare.init(nullptr, nullptr);
    const String text("five()");
    bare.evaluate(text);
    EXPECT_TRUE(bare.hasError());
}

TEST_F(ExprParserTest, LexerTokensAndLines)
{
    const String text("ab1 <= 0x10\n>> 2.5 ,\n#");
    parser.setText(&text);
    ExprToken token;
    EXPECT_EQ(parser.next(token), ID);
    EXPECT_STREQ(token.text, "ab1");
    EXPECT_EQ(parser.next(token), LEQUAL);
    EXPECT_EQ(parser.next(token), CONST_INT);
    EXPECT_EQ(token.value, 16);
    EXPECT_EQ(parser.next(token), RSHIFT);
    EXPECT_EQ(parser.line, 2);
    EXPECT_EQ(parser.next(token), CONST_FLOAT);
    EXPECT_FLOAT_EQ(token.fraction, 2.5f);
    // DASH is the token returned for the comma.
    EXPECT_EQ(parser.next(token), DASH);
    // An unknown character returns -1 while the token's type is EEOF; the real end of the text,
    // further down, returns EEOF itself.
    EXPECT_EQ(parser.next(token), -1);
    EXPECT_EQ(token.type(), EEOF);
    EXPECT_EQ(parser.line, 3);

    const String pair("<\n=");
    parser.setText(&pair);
    // Were the line feed skipped inside a token, the two characters would join into LEQUAL.
    EXPECT_EQ(parser.next(token), LESSER); // a line feed ends the first token
    EXPECT_EQ(parser.next(token), ASSIGN);
    EXPECT_EQ(parser.next(token), EEOF);
    EXPECT_EQ(parser.line, 2);
}

} // namespace
