#pragma once

// Reading the text of a help page and its style sheets for the page check:
// white space, letters in either case, and the words the layout library
// makes nodes of.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace page_text {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline bool isLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

inline bool equalsIgnoringCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether `word` occurs in the text, ignoring case.
inline bool containsIgnoringCase(const char* text, size_t length, const char* word)
{
    const size_t wordLength = std::strlen(word);
    for (size_t i = 0; i + wordLength <= length; ++i)
        if (equalsIgnoringCase(text + i, word, wordLength))
            return true;
    return false;
}

// Words (runs of ASCII non-space bytes, and every character of another
// script) and white-space characters of a text.
struct TextCount
{
    uint32_t words = 0;
    uint32_t spaces = 0; // line breaks included
    uint32_t lines = 0;
};

inline TextCount countText(const char* text, uint32_t size)
{
    TextCount count;
    bool inWord = false;
    for (uint32_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (isSpace(static_cast<char>(c))) {
            ++count.spaces;
            count.lines += c == '\n';
            inWord = false;
        } else if (c >= 0xC0) {
            ++count.words; // the layout breaks text of other scripts at every character
            inWord = false;
        } else if (c >= 0x80) {
            continue; // the rest of a character counted at its first byte
        } else if (!inWord) {
            ++count.words;
            inWord = true;
        }
    }
    return count;
}

} // namespace page_text
