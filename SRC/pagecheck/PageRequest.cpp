#include "pagecheck/PageRequest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace page_request {

namespace {

// The largest page the viewer sends: a plain-text page of 64 KiB of '<'
// escaped as HTML, with its frame.
constexpr uint32_t MaxRequestBytes = 512 * 1024;
constexpr size_t MaxHeaderLength = 32;

// Reads "<word> <bytes>\n" and the bytes; false for another word, a
// malformed header or a short read.
bool readSized(const char* word, std::string* out)
{
    char header[MaxHeaderLength + 1] = {};
    if (!std::fgets(header, sizeof header, stdin))
        return false;
    const size_t wordLength = std::strlen(word);
    if (std::strncmp(header, word, wordLength) != 0 || header[wordLength] != ' ')
        return false;
    char* end = nullptr;
    const unsigned long size = std::strtoul(header + wordLength + 1, &end, 10);
    if (*end != '\n' || size > MaxRequestBytes)
        return false;
    out->resize(size);
    return std::fread(out->data(), 1, size, stdin) == size;
}

} // namespace

bool readPage(std::string* page)
{
    return readSized("page", page);
}

std::string requestSheet(const std::string& url)
{
    std::string line = "sheet " + url;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    const int first = std::getc(stdin);
    if (first == 'n') {
        char rest[8] = {};
        if (std::fgets(rest, sizeof rest, stdin) && std::strcmp(rest, "one\n") == 0)
            return {};
        std::exit(ExitBadRequest);
    }
    std::string sheet;
    if (first != 's' || std::ungetc(first, stdin) == EOF || !readSized("sheet", &sheet))
        std::exit(ExitBadRequest);
    return sheet;
}

void writeFigures(const PageFigures& figures)
{
    for (const PageFigureField& field : PageFigureFields)
        std::fprintf(stdout, "%.*s %.17g\n", int(field.name.size()), field.name.data(),
                     figures.*field.value);
    std::fputs("end\n", stdout);
    std::fflush(stdout);
}

} // namespace page_request
