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

// Writes "<word> <text>\n" and reads the first byte of the answer into
// *first, pushed back; true when the answer is "none\n" (read whole).
bool ask(const char* word, const std::string& text, int* first)
{
    std::string line = std::string(word) + " " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    *first = std::getc(stdin);
    if (*first == 'n') {
        char rest[8] = {};
        if (std::fgets(rest, sizeof rest, stdin) && std::strcmp(rest, "one\n") == 0)
            return true;
        std::exit(ExitBadRequest);
    }
    if (*first == EOF || std::ungetc(*first, stdin) == EOF)
        std::exit(ExitBadRequest);
    return false;
}

} // namespace

bool readPage(std::string* page)
{
    return readSized("page", page);
}

void writeFigures(const PageFigures& figures)
{
    for (const PageFigureField& field : PageFigureFields)
        std::fprintf(stdout, "%.*s %.17g\n", int(field.name.size()), field.name.data(),
                     figures.*field.value);
    std::fputs("end\n", stdout);
    std::fflush(stdout);
}

std::string StreamSource::sheet(const std::string& url)
{
    int first = 0;
    if (ask("sheet", url, &first))
        return {};
    std::string sheet;
    if (first != 's' || !readSized("sheet", &sheet))
        std::exit(ExitBadRequest);
    return sheet;
}

bool StreamSource::picture(const std::string& src, int* width, int* height)
{
    int first = 0;
    if (ask("picture", src, &first))
        return false;
    char line[MaxHeaderLength + 1] = {};
    if (first != 'p' || !std::fgets(line, sizeof line, stdin) ||
        std::sscanf(line, "picture %d %d", width, height) != 2 || *width <= 0 || *height <= 0)
        std::exit(ExitBadRequest);
    return true;
}

} // namespace page_request
