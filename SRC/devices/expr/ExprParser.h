#pragma once

#include "platform/String.h"

#include <cstdint>

// The integer expression language of the device description files and of
// the formatted label: C-like operators on signed 32-bit values and calls of
// named functions that the caller resolves through a callback. There are no
// variables: every name must be a call. Evaluation happens while parsing.

// Token codes; the names double as the texts of a token listing.
enum ExprTokenType : int32_t
{
    EEOF = 0,
    SEMICOL = 1, // never produced
    DASH = 2,    // ,
    EQUAL = 3,
    ASSIGN = 4,
    LEQUAL = 5,
    GEQUAL = 6,
    NEQUAL = 7,
    LESSER = 8,
    GREATER = 9,
    LSHIFT = 10,
    RSHIFT = 11,
    PLUS = 12,
    MINUS = 13,
    MUL = 14,
    DIV = 15,
    AND = 16,
    OR = 17,
    NOT = 18,
    BIT_AND = 19,
    BIT_OR = 20,
    LBRACKET = 21,
    RBRACKET = 22,
    CONST_INT = 23,
    CONST_STR = 24, // never produced
    CONST_FLOAT = 25,
    ID = 26,
};

struct ExprToken
{
    enum Kind : int32_t
    {
        KindOperator = 0, // operators and the end; `code` holds the type
        KindInteger = 1,
        KindName = 2,
        KindFraction = 3,
    };
    static constexpr int MaxText = 16;

    int32_t kind = KindOperator;
    union {
        int32_t code = EEOF;
        int32_t value;
        float fraction;
        char text[MaxText + 1];
    };
    uint8_t length = 0;

    // The token's type code whatever its kind.
    int32_t type() const;
};

// Resolves a call: sets *found to 1 when it knows the name and accepts the
// arguments (0..8 of them, in call order) and returns the call's value.
using ExprIdentifierCallback = int32_t (*)(const char* name, int argumentCount,
                                           const int32_t* arguments, uint8_t* found, void* context);

// Splits UTF-8 text into tokens. The text is borrowed: it must outlive the
// reading.
class ExprLexer
{
public:
    // Reads the next token; returns its type, or -1 on a lexical error
    // (the token is then EEOF). The end of the text, or an invalid UTF-8
    // sequence, gives EEOF and 0.
    int32_t next(ExprToken& token);

    // Line of the character read last: 1 at the start, +1 per line feed.
    int32_t line = 1;

protected:
    // Restarts at the beginning of `text` (null: no input).
    void restart(const String* text);

private:
    // The next code point, -1 at the end; a kept character comes first.
    int32_t read();
    // The character just read is read again by the next read().
    void keep() { lookAhead = true; }
    int32_t lexOperator(ExprToken& token, int32_t first);
    int32_t lexName(ExprToken& token, int32_t first);
    int32_t lexNumber(ExprToken& token, int32_t first);

    const char* cursor = nullptr; // next byte of the input; null at its end
    int32_t current = -1;
    bool lookAhead = false;
};

// Evaluates expressions by recursive descent. Owns nothing; one parser may
// evaluate any number of texts.
class ExprParser : public ExprLexer
{
public:
    static constexpr int MaxArguments = 8;

    // Stores the callback (may be null) and its context; no input.
    void init(ExprIdentifierCallback identifierCallback, void* identifierContext);
    // Error flag 0, line 1, reading from the start of `text`.
    void setText(const String* text);
    // setText, then the value of the whole text. The error flag is set on a
    // lexical or syntax error, a division by zero, an unknown call, a name
    // without parentheses (its value is still asked of the callback) or text
    // left over.
    int32_t evaluate(const String& text);

    bool hasError() const { return error != 0; }

    ExprToken token;
    uint8_t error = 0;

private:
    void advance();
    int32_t logic();
    int32_t bitwise();
    int32_t compare();
    int32_t shift();
    int32_t sum();
    int32_t product();
    int32_t primary();
    int32_t call();

    ExprIdentifierCallback callback = nullptr;
    void* context = nullptr;
};
