// The reading half of JsonDoc: tokenizer and recursive parser.
#include "platform/JsonDoc.h"

#include <new>

int JsonDoc::parse(ReadFn read, ValueFn onValue, void* user, void* target)
{
    line_ = 1;
    column_ = 0;
    bufferPosition_ = 0;
    bufferFill_ = 0;
    result_ = ResultOk;
    write_ = nullptr;
    read_ = read;
    onValue_ = onValue;
    user_ = user;
    target_ = target;
    root_.clear();

    if (!read_ || read_(buffer_, 0, true, user_) < 0) {
        result_ = ResultStreamFailed;
        return result_;
    }
    int result = parseValue(root_, 0);
    if (result == ResultOk && onValue_) {
        int code = ResultOk;
        if (!onValue_(&root_, &code, target_)) {
            root_.clear();
        }
        result = code;
    }
    result_ = result;
    read_(buffer_, 0, true, nullptr);
    return result_;
}

// --- Input bytes ---

// Makes at least one unread byte available; false once the source has ended.
bool JsonDoc::fillBuffer()
{
    if (bufferPosition_ < bufferFill_) {
        return true;
    }
    if (bufferFill_ < 0) {
        return false;
    }
    for (;;) {
        int16_t count = read_(buffer_, BufferSize, false, user_);
        if (count < 0) {
            bufferFill_ = -1;
            return false;
        }
        if (count > 0) {
            bufferPosition_ = 0;
            bufferFill_ = count > BufferSize ? BufferSize : count;
            return true;
        }
    }
}

// The next byte without consuming it; -1 at the end of the input.
int JsonDoc::peekByte()
{
    return fillBuffer() ? static_cast<unsigned char>(buffer_[bufferPosition_]) : -1;
}

// Consumes the byte peekByte() answered; each line feed is counted here once.
void JsonDoc::consumeByte()
{
    if (buffer_[bufferPosition_] == '\n') {
        ++line_;
        column_ = 0;
    } else {
        ++column_;
    }
    ++bufferPosition_;
}

// --- Tokenizer ---

int32_t JsonDoc::nextToken(int32_t* integer)
{
    for (;;) {
        const int byte = peekByte();
        if (byte < 0) {
            return tokenKind_ = TokenEnd;
        }
        consumeByte();
        switch (byte) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            break;
        case '[':
            return tokenKind_ = TokenOpenArray;
        case ']':
            return tokenKind_ = TokenCloseArray;
        case '{':
            return tokenKind_ = TokenOpenObject;
        case '}':
            return tokenKind_ = TokenCloseObject;
        case ':':
            return tokenKind_ = TokenColon;
        case ',':
            return tokenKind_ = TokenComma;
        case '"':
            return tokenKind_ = readString();
        case '-':
            return tokenKind_ = readNumber(0, true, integer);
        case '/':
            if (!skipComment()) {
                return tokenKind_ = TokenError;
            }
            break;
        default:
            if (byte >= '0' && byte <= '9') {
                return tokenKind_ = readNumber(static_cast<uint32_t>(byte - '0'), false, integer);
            }
            return tokenKind_ = TokenError;
        }
    }
}

// After a slash: a second slash, then everything up to and including the
// next line feed. False for a single slash or input ending in the comment.
bool JsonDoc::skipComment()
{
    if (peekByte() != '/') {
        return false;
    }
    consumeByte();
    for (;;) {
        const int byte = peekByte();
        if (byte < 0) {
            return false;
        }
        consumeByte();
        if (byte == '\n') {
            return true;
        }
    }
}

// After the opening quote: the text up to the closing quote into token_.
int32_t JsonDoc::readString()
{
    token_.clear();
    for (;;) {
        int byte = peekByte();
        if (byte < 0) {
            return TokenError;
        }
        consumeByte();
        if (byte < 0x20) {
            token_.clear();
            return TokenError;
        }
        if (byte == '"') {
            return TokenString;
        }
        if (byte == '\\') {
            const int escaped = peekByte();
            if (escaped < 0x20) {
                // The input ended, or a control byte follows: control bytes
                // never stand in a string, escaped or not.
                token_.clear();
                return TokenError;
            }
            consumeByte();
            switch (escaped) {
            case '"':
            case '\\':
                byte = escaped;
                break;
            case 'n':
                byte = '\n';
                break;
            case 'r':
                byte = '\r';
                break;
            case 't':
                byte = '\t';
                break;
            default:
                // Unknown escapes reach the caller as written.
                if (token_.append('\\') != 0) {
                    return TokenError;
                }
                byte = escaped;
                break;
            }
        }
        if (token_.append(static_cast<char>(byte)) != 0) {
            return TokenError;
        }
    }
}

// Digits accumulate with 32-bit wrap-around; the first non-digit ends the
// number and stays unread. The input ending inside a number, or a fraction or
// exponent following it, is an error.
int32_t JsonDoc::readNumber(uint32_t value, bool negative, int32_t* integer)
{
    for (;;) {
        const int byte = peekByte();
        if (byte < 0) {
            return TokenError;
        }
        if (byte == '.' || byte == 'e' || byte == 'E') {
            return TokenError; // fractions and exponents are not part of the format
        }
        if (byte < '0' || byte > '9') {
            break;
        }
        consumeByte();
        value = value * 10u + static_cast<uint32_t>(byte - '0');
    }
    *integer = static_cast<int32_t>(negative ? 0u - value : value);
    return TokenInteger;
}

// --- Parser ---

int JsonDoc::unexpected(int32_t kind) const
{
    return kind == TokenError ? ResultLexical : ResultStructure;
}

int JsonDoc::parseValue(JsonValue& into, int depth)
{
    int32_t integer = 0;
    const int32_t kind = nextToken(&integer);
    return parseValueFrom(kind, integer, into, depth);
}

// Parses the value that the token just read starts. depth counts the arrays
// and objects around it.
int JsonDoc::parseValueFrom(int32_t kind, int32_t integer, JsonValue& into, int depth)
{
    switch (kind) {
    case TokenOpenArray:
    case TokenOpenObject:
        if (depth >= MaxDepth) {
            return ResultStructure;
        }
        return kind == TokenOpenArray ? parseArray(into, depth + 1) : parseObject(into, depth + 1);
    case TokenString:
        return into.setString(token_.c_str()) == 0 ? ResultOk : ResultNoMemory;
    case TokenInteger:
        into.setInt(integer);
        return ResultOk;
    default:
        return unexpected(kind);
    }
}

// Gives a complete value to the value callback. *keep tells whether the
// caller stores it (true without a callback); returns the callback's code.
int JsonDoc::handOver(JsonValue* value, bool* keep)
{
    int code = ResultOk;
    *keep = onValue_ ? onValue_(value, &code, target_) : true;
    return code;
}

template <class Item, class List>
int JsonDoc::storeAndAdvance(Item* item, JsonValue* value, List& list, int32_t closeToken)
{
    bool keep = true;
    const int code = handOver(value, &keep);
    if (!keep) {
        delete item;
    } else if (list.append(item) != 0) {
        delete item;
        return ResultNoMemory;
    }
    if (code != ResultOk) {
        return code;
    }
    int32_t integer = 0;
    const int32_t next = nextToken(&integer);
    if (next == closeToken) {
        return ItemsEnd;
    }
    return next == TokenComma ? ResultOk : unexpected(next);
}

int JsonDoc::parseArray(JsonValue& into, int depth)
{
    if (into.setArray() != 0) {
        return ResultNoMemory;
    }
    JsonArray* array = into.asArray();
    int result = ResultOk;
    for (;;) {
        int32_t integer = 0;
        const int32_t kind = nextToken(&integer);
        // A closing bracket where an element should start ends the array:
        // this accepts [] and a comma before the bracket.
        if (kind == TokenCloseArray) {
            break;
        }
        JsonValue* item = new (std::nothrow) JsonValue();
        if (!item) {
            result = ResultNoMemory;
            break;
        }
        result = parseValueFrom(kind, integer, *item, depth);
        if (result != ResultOk) {
            delete item;
            break;
        }
        result = storeAndAdvance(item, item, *array, TokenCloseArray);
        if (result != ResultOk) {
            break;
        }
    }
    if (result == ItemsEnd) {
        result = ResultOk;
    }
    if (result != ResultOk) {
        into.clear();
    }
    return result;
}

int JsonDoc::parseObject(JsonValue& into, int depth)
{
    if (into.setObject() != 0) {
        return ResultNoMemory;
    }
    JsonObject* object = into.asObject();
    int result = ResultOk;
    for (;;) {
        int32_t integer = 0;
        int32_t kind = nextToken(&integer);
        // A closing brace where a name should start ends the object: this
        // accepts {} and a comma before the brace.
        if (kind == TokenCloseObject) {
            break;
        }
        if (kind != TokenString) {
            result = unexpected(kind);
            break;
        }
        JsonMember* member = new (std::nothrow) JsonMember();
        if (!member || member->name.assign(token_) != 0) {
            delete member;
            result = ResultNoMemory;
            break;
        }
        kind = nextToken(&integer);
        if (kind != TokenColon) {
            delete member;
            result = unexpected(kind);
            break;
        }
        result = parseValue(member->value, depth);
        if (result != ResultOk) {
            delete member;
            break;
        }
        result = storeAndAdvance(member, &member->value, *object, TokenCloseObject);
        if (result != ResultOk) {
            break;
        }
    }
    if (result == ItemsEnd) {
        result = ResultOk;
    }
    if (result != ResultOk) {
        into.clear();
    }
    return result;
}
