// The writing half of JsonDoc: the compact streaming writer and the indented
// tree writer, both emitting through the 128-byte buffer into the sink.
#include "platform/JsonDoc.h"

// --- Output bytes ---

// Latches the code and closes the sink at once with what the buffer holds.
int JsonDoc::fail(int code)
{
    result_ = code;
    // The sink's last call is made once: clearing write_ means a later fail only replaces the
    // code. The answer of this closing call is ignored because the failure is already being
    // reported.
    if (write_) {
        write_(buffer_, bufferFill_, false, true, user_);
        write_ = nullptr;
    }
    bufferFill_ = 0;
    return result_;
}

int JsonDoc::emit(char byte)
{
    // There is room for one byte on entry, since a full buffer is sent out before emit returns.
    // write_ is not checked here, so callers must first have made sure a sink is open.
    buffer_[bufferFill_++] = byte;
    if (bufferFill_ < BufferSize) {
        return ResultOk;
    }
    const int answer = write_(buffer_, bufferFill_, false, false, user_);
    // Emptied before fail runs, so its closing call passes zero bytes instead of the rejected ones
    // a second time.
    bufferFill_ = 0;
    return answer < 0 ? fail(ResultStreamFailed) : ResultOk;
}

int JsonDoc::emitText(const char* text)
{
    for (; *text; ++text) {
        if (emit(*text) != ResultOk) {
            // emit reports failure only through fail, so result_ already holds the code.
            return result_;
        }
    }
    return ResultOk;
}

// A quoted string; tab, line feed, carriage return, quote and backslash are
// escaped, every other byte is written as it is.
int JsonDoc::emitEscaped(const char* text)
{
    if (emit('"') != ResultOk) {
        return result_;
    }
    // A null text is written as an empty string, just the two quotes.
    for (; text && *text; ++text) {
        const char* escape = nullptr;
        switch (*text) {
        case '\t':
            escape = "\\t";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '"':
            escape = "\\\"";
            break;
        case '\\':
            escape = "\\\\";
            break;
        default:
            break;
        }
        const int answer = escape ? emitText(escape) : emit(*text);
        if (answer != ResultOk) {
            return result_;
        }
    }
    return emit('"');
}

int JsonDoc::emitInt(int32_t value)
{
    // Exactly fits the longest case: "-2147483648" is 11 characters, plus the terminator.
    char digits[12];
    char* p = digits + sizeof digits;
    *--p = 0;
    // Negating in unsigned arithmetic keeps the smallest value defined: -2147483648 gives the
    // magnitude 2147483648, which int32_t cannot hold.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : value;
    // The body runs at least once, so 0 is written as "0" and not as an empty text.
    do {
        *--p = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    if (value < 0) {
        *--p = '-';
    }
    return emitText(p);
}

// --- Streaming writer ---

int JsonDoc::openWrite(WriteFn write, void* user)
{
    levels_.clear();
    bufferPosition_ = 0;
    bufferFill_ = 0;
    result_ = ResultOk;
    lastCompleted_ = LevelNone;
    read_ = nullptr;
    user_ = user;
    write_ = nullptr;
    // The opening call carries no bytes. write_ is still null here, so a sink that refuses to open
    // gets no closing call from fail.
    if (!write || write(buffer_, 0, true, false, user) < 0) {
        return fail(ResultStreamFailed);
    }
    write_ = write;
    return ResultOk;
}

int32_t JsonDoc::innermostLevel() const
{
    return levels_.isEmpty() ? LevelNone : levels_[levels_.count() - 1];
}

// Checks that an item (a value, an opening bracket or brace, or a member
// name when isName) may stand here, and writes the comma before it.
int JsonDoc::beforeItem(bool isName)
{
    if (result_ != ResultOk) {
        return result_;
    }
    if (!write_) {
        return result_ = ResultStructure; // no sink open
    }
    switch (innermostLevel()) {
    case LevelNone:
        // The root takes one value only and no name; a second value finds lastCompleted_ set and
        // fails.
        return isName || lastCompleted_ != LevelNone ? fail(ResultStructure) : ResultOk;
    case LevelObject:
        if (!isName) {
            return fail(ResultStructure);
        }
        // lastCompleted_ is LevelNone until the first item of this level is finished. In
        // {"a":1,"b":2} the first endMember sets it to LevelMember, so the second writeKey puts
        // the comma before "b".
        return lastCompleted_ != LevelNone ? emit(',') : ResultOk;
    case LevelArray:
        if (isName) {
            return fail(ResultStructure);
        }
        return lastCompleted_ != LevelNone ? emit(',') : ResultOk;
    default: // an open member takes exactly one value
        return isName || lastCompleted_ != LevelNone ? fail(ResultStructure) : ResultOk;
    }
}

int JsonDoc::beginLevel(char bracket, int32_t level)
{
    if (beforeItem(false) != ResultOk || emit(bracket) != ResultOk) {
        return result_;
    }
    if (levels_.append(level) != 0) {
        return fail(ResultNoMemory);
    }
    // The new level has no finished item yet, so its first one gets no comma.
    lastCompleted_ = LevelNone;
    return ResultOk;
}

int JsonDoc::endLevel(char bracket, int32_t level)
{
    if (result_ != ResultOk) {
        return result_;
    }
    if (!write_) {
        return result_ = ResultStructure;
    }
    // A member is only closed after its value.
    if (innermostLevel() != level || (level == LevelMember && lastCompleted_ == LevelNone)) {
        // Closing an object while one of its members is still open also ends here, because the
        // innermost level is then LevelMember.
        return fail(ResultStructure);
    }
    if (bracket && emit(bracket) != ResultOk) {
        return result_;
    }
    levels_.removeAt(levels_.count() - 1);
    // With the level removed, this now describes the parent: the closed item counts as finished
    // there, so the next sibling gets a comma.
    lastCompleted_ = level;
    return ResultOk;
}

// Lets writeInt and writeString ignore what the emit calls answer: a failure is latched in
// result_, and lastCompleted_ then stays as it was.
int JsonDoc::afterScalar(int32_t kind)
{
    if (result_ == ResultOk) {
        lastCompleted_ = kind;
    }
    return result_;
}

int JsonDoc::beginObject()
{
    return beginLevel('{', LevelObject);
}

int JsonDoc::beginArray()
{
    return beginLevel('[', LevelArray);
}

// Opens a level of its own for the member, so the order of calls is writeKey, one value,
// endMember.
int JsonDoc::writeKey(const char* name)
{
    if (beforeItem(true) != ResultOk || emitEscaped(name) != ResultOk || emit(':') != ResultOk) {
        return result_;
    }
    if (levels_.append(LevelMember) != 0) {
        return fail(ResultNoMemory);
    }
    lastCompleted_ = LevelNone;
    return ResultOk;
}

int JsonDoc::writeInt(int32_t value)
{
    if (beforeItem(false) == ResultOk) {
        emitInt(value);
    }
    return afterScalar(LevelInt);
}

int JsonDoc::writeString(const char* text)
{
    if (beforeItem(false) == ResultOk) {
        emitEscaped(text);
    }
    return afterScalar(LevelString);
}

int JsonDoc::endMember()
{
    return endLevel(0, LevelMember);
}

int JsonDoc::endObject()
{
    return endLevel('}', LevelObject);
}

int JsonDoc::endArray()
{
    return endLevel(']', LevelArray);
}

int JsonDoc::close()
{
    if (result_ != ResultOk) {
        return result_;
    }
    if (!write_) {
        return result_ = ResultStructure;
    }
    // The last bytes go out and the sink is closed even when levels are still open; the unbalanced
    // structure is reported afterwards, and a sink failure takes precedence over it.
    const int answer = write_(buffer_, bufferFill_, false, true, user_);
    write_ = nullptr;
    bufferFill_ = 0;
    if (answer < 0) {
        result_ = ResultStreamFailed;
    } else if (!levels_.isEmpty()) {
        result_ = ResultStructure;
    }
    return result_;
}

// --- Tree writer ---

int JsonDoc::writeDocument(WriteFn write, void* user)
{
    if (openWrite(write, user) != ResultOk) {
        return result_;
    }
    // The tree writer emits directly, without beforeItem or levels_. levels_ therefore stays
    // empty, and close finds nothing left open.
    if (writeTree(root_, 1) != ResultOk || emit('\n') != ResultOk) {
        return result_;
    }
    return close();
}

int JsonDoc::emitIndent(int level)
{
    for (int i = 0; i < 2 * level; ++i) {
        if (emit(' ') != ResultOk) {
            return result_;
        }
    }
    return ResultOk;
}

// Writes one value at a level (the root is level 1): the items of an array
// or object each on a line of their own, indented by two spaces per level.
int JsonDoc::writeTree(JsonValue& value, int level)
{
    switch (value.type()) {
    case JsonValue::TypeInt:
        return emitInt(*value.asInt());
    case JsonValue::TypeString:
        return emitEscaped(value.asString()->c_str());
    case JsonValue::TypeArray: {
        JsonArray& array = *value.asArray();
        if (emitText("[\n") != ResultOk) {
            return result_;
        }
        for (uint16_t i = 0; i < array.count(); ++i) {
            // The conditions run left to right and stop at the first failure, which fixes the
            // output order: indent, value, comma unless last, line feed. At level 1 the array
            // [1,2] becomes "[", "  1,", "  2" and "]" on four lines; an empty array takes two.
            if (emitIndent(level) != ResultOk || writeTree(*array[i], level + 1) != ResultOk ||
                (i + 1 < array.count() && emit(',') != ResultOk) || emit('\n') != ResultOk) {
                return result_;
            }
        }
        if (emitIndent(level - 1) != ResultOk) {
            return result_;
        }
        return emit(']');
    }
    case JsonValue::TypeObject: {
        JsonObject& object = *value.asObject();
        if (emitText("{\n") != ResultOk) {
            return result_;
        }
        for (uint16_t i = 0; i < object.count(); ++i) {
            if (emitIndent(level) != ResultOk || emitEscaped(object[i]->name.c_str()) != ResultOk ||
                emit(':') != ResultOk || writeTree(object[i]->value, level + 1) != ResultOk ||
                (i + 1 < object.count() && emit(',') != ResultOk) || emit('\n') != ResultOk) {
                return result_;
            }
        }
        if (emitIndent(level - 1) != ResultOk) {
            return result_;
        }
        return emit('}');
    }
    default:
        // A value of another type ends the whole output, although the text before it may already
        // have reached the sink.
        return fail(ResultStructure);
    }
}
