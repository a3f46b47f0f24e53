/*
 * Turns raw fuzz bytes into the steps a Lua run performs. One pass cuts the text into lines of
 * tokens; parseInput() then takes an opening "in" line as the context and splits the rest at the
 * first "in callback". No input is refused: odd text just becomes odd tokens.
 */
#include "LuaFuzzInput.h"

#include <algorithm>

namespace lua_fuzz {
namespace {

std::vector<Step> splitSteps(const uint8_t* data, size_t size)
{
    std::vector<Step> steps;
    Step step;
    std::string token;
    bool quoted = false;
    auto endToken = [&] {
        if (!token.empty() || quoted)
            step.tokens.push_back(token);
        token.clear();
        quoted = false;
    };
    for (size_t i = 0; i < size && steps.size() < MaxSteps; ++i) {
        const char c = static_cast<char>(data[i]);
        // A backslash that is the very last byte has nothing to escape and is kept as it is.
        if (quoted && c == '\\' && i + 1 < size) {
            const char next = static_cast<char>(data[++i]);
            token += next == '0' ? '\0' : next == 'n' ? '\n' : next;
        } else if (quoted && c == '\'') {
            endToken();
        } else if (quoted && c != '\n') {
            token += c;
        } else if (c == '#' && token.empty() && step.tokens.empty()) {
            while (i + 1 < size && data[i + 1] != '\n')
                ++i;
        } else if (c == '\'' && token.empty()) {
            // The opening quote stays in the token, so 'in' becomes "'in" and differs from the
            // bare word, and an empty text still yields a token.
            token = "'";
            quoted = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            // An unclosed quote also ends here at the newline, so it cannot swallow the next line.
            endToken();
            if (c == '\n' && !step.tokens.empty()) {
                steps.push_back(step);
                step.tokens.clear();
            }
        } else {
            token += c;
        }
    }
    // The last line may lack its newline.
    endToken();
    if (!step.tokens.empty() && steps.size() < MaxSteps)
        steps.push_back(step);
    return steps;
}

bool isPlace(const Step& step, const char* where)
{
    return step.tokens.size() == 2 && step.tokens[0] == "in" && step.tokens[1] == where;
}

struct ContextName
{
    const char* name;
    Context context;
};
constexpr ContextName ContextNames[] = {{"form", Context::FormInit}, {"print", Context::FormPrint}};

} // namespace

FuzzInput parseInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    std::vector<Step> steps = splitSteps(data, size);
    auto first = steps.begin();
    // A first "in <place>" line names the context (an unknown place: the
    // application's call).
    if (first != steps.end() && first->tokens.size() == 2 && first->tokens[0] == "in" &&
        !isPlace(*first, "callback")) {
        for (const ContextName& entry : ContextNames) {
            if (isPlace(*first, entry.name))
                input.context = entry.context;
        }
        // The line is consumed even when its place is unknown, but it has already counted towards
        // MaxSteps.
        ++first;
    }
    const auto callback = std::find_if(first, steps.end(),
                                       [](const Step& step) { return isPlace(step, "callback"); });
    // Later "in callback" lines stay in the callback as ordinary steps.
    input.steps.assign(first, callback);
    if (callback != steps.end())
        input.callback.assign(callback + 1, steps.end());
    return input;
}

} // namespace lua_fuzz
