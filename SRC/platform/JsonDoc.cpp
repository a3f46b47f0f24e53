/*
 * Puts a JSON context into its starting state and empties its containers; the constructor runs
 * init() and the destructor release().
 */
#include "platform/JsonDoc.h"

void JsonDoc::init()
{
    line_ = 1;
    column_ = 0;
    bufferPosition_ = 0;
    bufferFill_ = 0;
    root_.clear();
    result_ = ResultOk;
    token_.clear();
    tokenKind_ = TokenEnd;
    read_ = nullptr;
    onValue_ = nullptr;
    write_ = nullptr;
    levels_.clear();
    lastCompleted_ = LevelNone;
    user_ = nullptr;
    target_ = nullptr;
}

void JsonDoc::release()
{
    root_.clear();
    token_.clear();
    levels_.clear();
}
