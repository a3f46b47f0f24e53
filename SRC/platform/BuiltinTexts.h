#pragma once

#include "platform/TextId.h"

// The built-in English texts, zero-terminated UTF-8, indexed by text number
// (TextId). Text 0 is the language's own name; texts 313 + code are the
// messages of the result codes.
extern const char* const BuiltinTexts[TextIdCount];
