#pragma once

// The Lua target's input: text, one step a line, tokens separated by blanks
// ('#' at the start of a line makes it a comment; quoted texts may hold
// blanks and the escapes \0, \n and \\). A first line "in form" or
// "in print" names where the steps run; a later line "in callback" starts
// the steps the input's callback function runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lua_fuzz {

inline constexpr size_t MaxSteps = 64;

struct Step
{
    std::vector<std::string> tokens;
};

// Where the steps run.
enum class Context
{
    AppCall,   // a call of the application itself
    FormInit,  // the init function of the application's open form
    FormPrint, // its print function
};

struct FuzzInput
{
    Context context = Context::AppCall;
    std::vector<Step> steps;
    std::vector<Step> callback;
};

// At most MaxSteps steps in all.
FuzzInput parseInput(const uint8_t* data, size_t size);

} // namespace lua_fuzz
