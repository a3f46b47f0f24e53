#pragma once

#include "platform/JsonValue.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

// The context of one JSON read or one JSON write.
//
// The format: signed 32-bit integers and strings are the only scalars (no
// true, false, null, fractions or exponents); "//" starts a comment up to the
// end of the line wherever white space may stand; member names are looked up
// ignoring ASCII case (see JsonValue.h).
//
// Reading streams the source through a 128-byte buffer and hands every array
// element and object member value to the value callback as soon as it is
// complete (innermost first, the root last); the callback keeps the value in
// the tree or drops it at once.
//
// Writing streams compact text (no white space) through a 128-byte buffer to
// a sink; writeDocument() prints the root tree with indentation instead.
//
// Result codes (callers translate them into ResultCode values):
//   0 success
//   2 the source or sink failed (could not be opened, a write failed)
//   3 lexical error: a byte that cannot start a token, a control byte in a
//     string, a string over 127 bytes, a single slash, the input ending inside
//     a string, number or comment
//   4 structural error: a token out of place (also empty input, nesting
//     deeper than MaxDepth); in the writer a call out of order or levels
//     still open at close()
//   5 out of memory
//   other: the code a value callback stored; it ends the parse
//
// A context is used for one parse or one write, on one thread.
class JsonDoc
{
public:
    static constexpr int BufferSize = 128;
    // Token text capacity, terminator included: a string holds at most 127 bytes.
    static constexpr int TokenCapacity = 128;
    // Arrays and objects nested deeper than this fail the parse with 4.
    static constexpr int MaxDepth = 32;

    enum Result : int
    {
        ResultOk = 0,
        ResultStreamFailed = 2,
        ResultLexical = 3,
        ResultStructure = 4,
        ResultNoMemory = 5,
    };

    enum TokenKind : int32_t
    {
        TokenOpenArray = 0,
        TokenCloseArray = 1,
        TokenOpenObject = 2,
        TokenCloseObject = 3,
        TokenColon = 4,
        TokenComma = 5,
        TokenString = 6,
        TokenInteger = 7,
        TokenEnd = 8,
        TokenError = 9,
    };

    // Entries of the writer's nesting stack and kinds of its last completed item.
    enum Level : int32_t
    {
        LevelNone = 0,
        LevelInt = 1,
        LevelString = 2,
        LevelArray = 3,
        LevelObject = 4,
        LevelMember = 5,
    };

    // Source. open set: (re)open the source named by user; negative on
    // failure. The closing call after a parse passes open set and no user.
    // Otherwise: put up to count bytes into buffer and answer their number;
    // negative at the end of the input or on error; 0 makes the reader ask
    // again.
    using ReadFn = int16_t (*)(char* buffer, int16_t count, bool open, void* user);
    // Called for every complete array element and member value, and for the
    // root. Answer true to keep the value, false to drop it; storing a
    // non-zero code in *result ends the parse with that code.
    using ValueFn = bool (*)(JsonValue* value, int* result, void* target);
    // Sink. open set: open the sink named by user (count is 0). Neither flag:
    // the buffer is full, write its count bytes. close set: write the count
    // bytes and close. Negative on failure.
    using WriteFn = int (*)(const char* buffer, int16_t count, bool open, bool close, void* user);

    JsonDoc() { init(); }
    ~JsonDoc() { release(); }
    JsonDoc(const JsonDoc&) = delete;
    JsonDoc& operator=(const JsonDoc&) = delete;

    // Prepares the context for a read or a write: line 1, empty buffer and
    // root, result 0, empty token text, last token end of input, no
    // callbacks, empty nesting stack, no user or target.
    void init();
    // Frees the root tree, the token text and the nesting stack's elements.
    void release();

    // --- Reading ---
    // Opens the source (2 when that fails), parses exactly one value into the
    // root, hands the root to the value callback (a false answer clears it),
    // closes the source and returns the result, which is also kept. Bytes
    // after the root value are never read.
    int parse(ReadFn read, ValueFn onValue, void* user, void* target);

    // Line of the input reached (1-based); callers show it with a parse error.
    int32_t line() const { return line_; }
    // Column of the last byte read on that line (1-based; 0 before the
    // line's first byte): where a parse error lies in a file of one line.
    int32_t column() const { return column_; }
    // Whether the source answered its end during the last parse: a lexical
    // or structural error then means the input ran out where more was due.
    bool inputEnded() const { return bufferFill_ < 0; }
    JsonValue& root() { return root_; }
    // Final result of a parse, or the latched result of the writer.
    int result() const { return result_; }

    // --- Streaming writer (each call returns the latched result) ---
    // Once a call fails, the sink is closed at once and every later call
    // returns the same code without writing. A member is written as
    // writeKey(), one value (a scalar or a begin ... end pair), endMember().
    //
    // Stores the sink and opens it: 0, or 2 when it cannot be opened.
    int openWrite(WriteFn write, void* user);
    int beginObject();
    int beginArray();
    // Writes "name": inside an object.
    int writeKey(const char* name);
    int writeInt(int32_t value);
    // Writes the text as a JSON string (null writes "").
    int writeString(const char* text);
    int endMember();
    int endObject();
    int endArray();
    // Writes the rest of the buffer and closes the sink; 2 when that fails,
    // 4 when levels are still open.
    int close();

    // --- Tree writer ---
    // Prints the root in the indented layout followed by a line feed, and
    // closes the sink: 0; 2 when the sink cannot be opened or a write fails;
    // 4 when the tree holds a value of type none.
    int writeDocument(WriteFn write, void* user);

private:
    // Reader.
    bool fillBuffer();
    int peekByte();
    void consumeByte();
    int32_t nextToken(int32_t* integer);
    int32_t readString();
    int32_t readNumber(uint32_t value, bool negative, int32_t* integer);
    bool skipComment();
    int parseValue(JsonValue& into, int depth);
    int parseValueFrom(int32_t kind, int32_t integer, JsonValue& into, int depth);
    int parseArray(JsonValue& into, int depth);
    int parseObject(JsonValue& into, int depth);
    int unexpected(int32_t kind) const;
    int handOver(JsonValue* value, bool* keep);
    // Hands a completed element or member to the callback, keeps it in the
    // container unless dropped and reads the separator after it: ResultOk to
    // go on, ItemsEnd at the closing token, or an error result.
    template <class Item, class List>
    int storeAndAdvance(Item* item, JsonValue* value, List& list, int32_t closeToken);
    static constexpr int ItemsEnd = -1;

    // Writer.
    int fail(int code);
    int emit(char byte);
    int emitText(const char* text);
    int emitEscaped(const char* text);
    int emitInt(int32_t value);
    int beforeItem(bool isName);
    int afterScalar(int32_t kind);
    int beginLevel(char bracket, int32_t level);
    int endLevel(char bracket, int32_t level);
    int32_t innermostLevel() const;
    int writeTree(JsonValue& value, int level);
    int emitIndent(int level);

    int32_t line_ = 1;
    int32_t column_ = 0;
    char buffer_[BufferSize];
    int16_t bufferPosition_ = 0;
    int16_t bufferFill_ = 0; // negative once the source reported its end
    JsonValue root_;
    int32_t result_ = 0;
    String token_{TokenCapacity};
    int32_t tokenKind_ = TokenEnd;
    ReadFn read_ = nullptr;
    ValueFn onValue_ = nullptr;
    WriteFn write_ = nullptr; // null while no sink is open
    Vector<int32_t> levels_;
    int32_t lastCompleted_ = LevelNone;
    void* user_ = nullptr;
    void* target_ = nullptr;
};
