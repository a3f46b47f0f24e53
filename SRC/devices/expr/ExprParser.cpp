/*
 * Turns expression text into a value in a single pass, without building a tree. The lexer reads
 * code points and keeps at most one back; the parser holds one current token and calls one method
 * per precedence level, from logic down to primary, each computing its value as it reads. A method
 * is entered with its first token already current and leaves the token after its operand current.
 * Errors only set a flag: parsing may go on and return a number, so the result counts only when
 * hasError() is false.
 */
#include "devices/expr/ExprParser.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isLetter(int32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(int32_t c)
{
    return c >= '0' && c <= '9';
}
int hexDigit(int32_t c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
bool isSpace(int32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Two-character operators: first, second, type; and the type of the first alone.
struct PairOperator
{
    char first;
    char second;
    ExprTokenType pair;
    ExprTokenType single;
};
// Rows with the same first character must name the same single type, since lexOperator takes it
// from the last matching row. A lone '=' gives ASSIGN, which no parser level accepts, so it ends
// as an error.
constexpr PairOperator PairOperators[] = {
    {'!', '=', NEQUAL, NOT},     {'&', '&', AND, BIT_AND},  {'<', '=', LEQUAL, LESSER},
    {'<', '<', LSHIFT, LESSER},  {'=', '=', EQUAL, ASSIGN}, {'>', '=', GEQUAL, GREATER},
    {'>', '>', RSHIFT, GREATER}, {'|', '|', OR, BIT_OR},
};

constexpr struct
{
    char character;
    ExprTokenType type;
} SingleOperators[] = {{'(', LBRACKET}, {')', RBRACKET}, {'*', MUL}, {'+', PLUS},
                       {',', DASH},     {'-', MINUS},    {'/', DIV}};

int32_t wrap(int64_t value)
{
    // Keeps the low 32 bits, so arithmetic wraps instead of overflowing: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Collects the characters of a number token, at most 16.
struct NumberText
{
    // The extra byte is never written, so the text stays terminated for strtof. Characters past
    // the limit are dropped and only noted in tooLong, which the lexer checks once the number
    // ends.
    char text[ExprToken::MaxText + 1] = {};
    int length = 0;
    bool tooLong = false;
    void add(int32_t c)
    {
        if (length == ExprToken::MaxText)
            tooLong = true;
        else
            text[length++] = static_cast<char>(c);
    }
};

} // namespace

int32_t ExprToken::type() const
{
    // The kind must be tested first because code shares its storage with value: the integer 13
    // would otherwise read as MINUS.
    switch (kind) {
    case KindInteger:
        return CONST_INT;
    case KindName:
        return ID;
    case KindFraction:
        return CONST_FLOAT;
    default:
        return code;
    }
}

// --- Lexer ---

void ExprLexer::restart(const String* text)
{
    cursor = text ? text->c_str() : nullptr;
    current = -1;
    lookAhead = false;
    line = 1;
}

int32_t ExprLexer::read()
{
    // A kept character is returned without decoding, so a kept line feed is not counted twice.
    if (lookAhead) {
        lookAhead = false;
        return current;
    }
    uint32_t codePoint = 0;
    const char* after = cursor ? String::decodeUtf8(cursor, &codePoint) : nullptr;
    // Becomes null at the end of the text or on invalid UTF-8, and stays null, so further reads
    // keep giving -1.
    cursor = after;
    current = after ? static_cast<int32_t>(codePoint) : -1;
    if (current == '\n')
        ++line;
    return current;
}

int32_t ExprLexer::next(ExprToken& token)
{
    // Preset to the end token. The lex methods fill the token only after they succeed, so a
    // failure leaves EEOF behind, which also stops the parser's loops.
    token.kind = ExprToken::KindOperator;
    token.code = EEOF;
    token.length = 0;
    int32_t c = read();
    while (isSpace(c))
        c = read();
    if (c < 0)
        return EEOF;
    if (isLetter(c))
        return lexName(token, c);
    if (isDigit(c))
        return lexNumber(token, c);
    return lexOperator(token, c);
}

int32_t ExprLexer::lexOperator(ExprToken& token, int32_t first)
{
    for (const auto& single : SingleOperators) {
        if (first == single.character) {
            token.code = single.type;
            return single.type;
        }
    }
    bool known = false;
    ExprTokenType alone = EEOF;
    for (const PairOperator& op : PairOperators) {
        if (first == op.first) {
            known = true;
            alone = op.single;
        }
    }
    if (!known)
        return -1;
    const int32_t second = read();
    for (const PairOperator& op : PairOperators) {
        if (first == op.first && second == op.second) {
            token.code = op.pair;
            return op.pair;
        }
    }
    // The second character belongs to the next token: in "a<b" the b is read, matches no pair and
    // is kept, and LESSER is returned.
    keep();
    token.code = alone;
    return alone;
}

int32_t ExprLexer::lexName(ExprToken& token, int32_t first)
{
    char text[ExprToken::MaxText + 1] = {};
    int length = 0;
    int32_t c = first;
    while (isLetter(c) || isDigit(c)) {
        // 16 characters fit; a 17th makes the whole name an error rather than a shortened name
        // that could match another function.
        if (length == ExprToken::MaxText)
            return -1;
        text[length++] = static_cast<char>(c);
        c = read();
    }
    keep();
    token.kind = ExprToken::KindName;
    // Copies the zero padding too, so the name is terminated and call() can copy the full array.
    std::memcpy(token.text, text, sizeof text);
    token.length = static_cast<uint8_t>(length);
    return ID;
}

int32_t ExprLexer::lexNumber(ExprToken& token, int32_t first)
{
    NumberText number;
    number.add(first);
    int32_t c = read();
    // Unsigned, so large literals wrap by definition: 4294967295 ends up as -1.
    uint32_t value = 0;
    if (first == '0' && (c == 'x' || c == 'X')) {
        number.add(c);
        int digits = 0;
        for (c = read(); hexDigit(c) >= 0; c = read(), ++digits) {
            number.add(c);
            value = value * 16 + static_cast<uint32_t>(hexDigit(c));
        }
        // Rejects a bare "0x" and a letter straight after the digits, as in "0x1G", instead of
        // splitting it into a number and a name.
        if (digits == 0 || isLetter(c) || number.tooLong)
            return -1;
    } else if (first == '0' && (c == 'b' || c == 'B')) {
        number.add(c);
        for (c = read(); c == '0' || c == '1'; c = read()) {
            number.add(c);
            value = value * 2 + static_cast<uint32_t>(c - '0');
        }
        if (number.tooLong)
            return -1;
    } else {
        // A leading zero does not mean octal: "010" is 10.
        value = static_cast<uint32_t>(first - '0');
        for (; isDigit(c); c = read()) {
            number.add(c);
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        bool fraction = false;
        if (c == '.') {
            fraction = true;
            for (number.add(c), c = read(); isDigit(c); c = read())
                number.add(c);
            if (c == '.')
                return -1;
        }
        if (c == 'e' || c == 'E') {
            // An exponent alone makes a fraction: "1e3" is CONST_FLOAT, not the integer 1000. At
            // least one exponent digit is required.
            fraction = true;
            number.add(c);
            c = read();
            if (c == '+' || c == '-') {
                number.add(c);
                c = read();
            }
            if (!isDigit(c))
                return -1;
            for (; isDigit(c); c = read())
                number.add(c);
        }
        if (isLetter(c) || c == '.' || number.tooLong)
            return -1;
        if (fraction) {
            keep();
            token.kind = ExprToken::KindFraction;
            // Callers of next() receive the fraction, but primary() has no case for it, so an
            // expression containing one is an error.
            token.fraction = std::strtof(number.text, nullptr);
            token.length = static_cast<uint8_t>(number.length);
            return CONST_FLOAT;
        }
    }
    keep();
    token.kind = ExprToken::KindInteger;
    token.value = static_cast<int32_t>(value);
    token.length = static_cast<uint8_t>(number.length);
    return CONST_INT;
}

// --- Parser ---

void ExprParser::init(ExprIdentifierCallback identifierCallback, void* identifierContext)
{
    callback = identifierCallback;
    context = identifierContext;
    setText(nullptr);
}

void ExprParser::setText(const String* text)
{
    error = 0;
    token = ExprToken();
    restart(text);
}

int32_t ExprParser::evaluate(const String& text)
{
    setText(&text);
    // Loads the first token, which the parse methods expect to find ready.
    advance();
    if (error)
        return 0;
    const int32_t value = logic();
    // Text left over is an error: "1 2" returns 1 with the error flag set.
    if (token.type() != EEOF)
        error = 1;
    return value;
}

void ExprParser::advance()
{
    if (next(token) < 0)
        error = 1;
}

int32_t ExprParser::logic()
{
    // AND and OR share one level and group from the left: 1 || 0 && 0 is (1 || 0) && 0, which is
    // 0. The right side is evaluated even when the left decides, because evaluating is how its
    // tokens get consumed, so its calls and errors take effect.
    int32_t value = bitwise();
    for (int32_t op = token.type(); op == AND || op == OR; op = token.type()) {
        advance();
        const int32_t right = bitwise();
        value = op == AND ? (value != 0 && right != 0) : (value != 0 || right != 0);
    }
    return value;
}

int32_t ExprParser::bitwise()
{
    // Binds more loosely than the comparisons, as in C: 6 & 2 == 2 is 6 & 1, which is 0. Here too
    // both operators share one level.
    int32_t value = compare();
    for (int32_t op = token.type(); op == BIT_AND || op == BIT_OR; op = token.type()) {
        advance();
        const int32_t right = compare();
        value = op == BIT_AND ? (value & right) : (value | right);
    }
    return value;
}

int32_t ExprParser::compare()
{
    // All six comparisons share one level and group from the left: 2 == 1 < 3 is (2 == 1) < 3,
    // which is 1. Results are 0 or 1, so 3 > 2 > 1 is 1 > 1, which is 0.
    int32_t value = shift();
    for (;;) {
        const int32_t op = token.type();
        if (op != EQUAL && op != LEQUAL && op != GEQUAL && op != NEQUAL && op != LESSER &&
            op != GREATER)
            return value;
        advance();
        const int32_t right = shift();
        switch (op) {
        case EQUAL:
            value = value == right;
            break;
        case LEQUAL:
            value = value <= right;
            break;
        case GEQUAL:
            value = value >= right;
            break;
        case NEQUAL:
            value = value != right;
            break;
        case LESSER:
            value = value < right;
            break;
        default:
            value = value > right;
            break;
        }
    }
}

int32_t ExprParser::shift()
{
    int32_t value = sum();
    for (int32_t op = token.type(); op == LSHIFT || op == RSHIFT; op = token.type()) {
        advance();
        // Masking keeps the count within 0 to 31, so a shift by 33 acts as a shift by 1 and 1 <<
        // 33 is 2. The left shift works on unsigned bits to avoid signed overflow.
        const int count = sum() & 31;
        value = op == LSHIFT ? wrap(static_cast<int64_t>(static_cast<uint32_t>(value) << count))
                             : value >> count;
    }
    return value;
}

int32_t ExprParser::sum()
{
    int32_t value = product();
    for (int32_t op = token.type(); op == PLUS || op == MINUS; op = token.type()) {
        advance();
        // 64 bits hold the exact sum or difference of two 32-bit values; wrap() then cuts it down.
        const int64_t right = product();
        value = wrap(op == PLUS ? int64_t(value) + right : int64_t(value) - right);
    }
    return value;
}

int32_t ExprParser::product()
{
    int32_t value = primary();
    for (int32_t op = token.type(); op == MUL || op == DIV; op = token.type()) {
        advance();
        const int64_t right = primary();
        // A division by zero sets the error and keeps the left operand, so 6 / 0 gives 6 and
        // parsing continues.
        if (op == MUL)
            value = wrap(
                static_cast<int64_t>(static_cast<uint64_t>(value) * static_cast<uint64_t>(right)));
        else if (right == 0)
            error = 1;
        else
            value = wrap(int64_t(value) / right); // -2^31 / -1 wraps to -2^31
    }
    return value;
}

int32_t ExprParser::primary()
{
    switch (token.type()) {
    case CONST_INT: {
        const int32_t value = token.value;
        advance();
        return value;
    }
    case MINUS:
        advance();
        // The operand is a whole logic() expression, not just the next primary, so -1 + 2 gives
        // -3. NOT below takes its operand the same way: !0 && 0 is !(0 && 0), which is 1.
        return wrap(-int64_t(logic()));
    case NOT:
        advance();
        return logic() == 0;
    case LBRACKET: {
        advance();
        const int32_t value = logic();
        if (token.type() == RBRACKET)
            advance();
        else
            error = 1;
        return value;
    }
    case ID:
        return call();
    default:
        error = 1;
        return 0;
    }
}

int32_t ExprParser::call()
{
    char name[ExprToken::MaxText + 1];
    // The name must be copied before advance(), which reuses the same token for what follows.
    std::memcpy(name, token.text, sizeof name);
    advance();
    int32_t arguments[MaxArguments] = {};
    uint8_t found = 0;
    if (token.type() != LBRACKET) {
        // A bare name is an error, but its value is still what the callback
        // knows of it (formatted labels show it).
        error = 1;
        return callback ? callback(name, 0, arguments, &found, context) : 0;
    }
    advance();
    int count = 0;
    // The list may be empty, and a comma before the closing bracket is accepted: f(1,) passes one
    // argument. If the text ends early, logic() stops at EEOF and the check after it leaves the
    // loop.
    while (token.type() != RBRACKET) {
        if (count == MaxArguments) {
            error = 1;
            return 0;
        }
        arguments[count++] = logic();
        if (token.type() == DASH)
            advance();
        else if (token.type() != RBRACKET) {
            error = 1;
            return 0;
        }
    }
    advance();
    const int32_t value = callback ? callback(name, count, arguments, &found, context) : 0;
    // Without a callback found stays 0, so each call is then an error with value 0.
    if (!found)
        error = 1;
    return value;
}
