#pragma once

#include <cstdint>

// The expression tester's calls: p(x) = x + 1, min(...), max(...) and
// in(x, ...) (1 when x equals a later argument); any other name is written
// with its arguments to the debug log and gives 0. An ExprIdentifierCallback.
int32_t exprTestIdentifier(const char* name, int argumentCount, const int32_t* arguments,
                           uint8_t* found, void* context);
