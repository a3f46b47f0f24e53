/*
 * Speaks the check program's half of a line protocol over standard input and output. readPage
 * takes the page first; while the layout runs, StreamSource writes requests and blocks until the
 * answers come; writeFigures closes the exchange with the figures and an end line. Both directions
 * share the two standard streams, so an answer must be consumed exactly before the next read, and
 * requests must be flushed before waiting. Input that breaks the form makes readPage return false,
 * while a bad answer to a later request ends the process with ExitBadRequest.
 */
#include "pagecheck/PageRequest.h"

#include "gui/help/FrameCost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace page_request {

namespace {

// The largest page the viewer sends: a plain-text page of 64 KiB of '<'
// escaped as HTML, with its frame.
constexpr uint32_t MaxRequestBytes = 512 * 1024;
// Room for the header with its newline: "sheet 524288\n", the longest one within the size limit,
// takes 13 characters.
constexpr size_t MaxHeaderLength = 32;
// Seven numbers of up to 11 characters, each after a space, with the word and the newline come to
// 7 + 7 * 12 + 1 = 92 characters, so a well-formed answer fits in one read.
constexpr size_t MaxAnswerLength = 128;

// Reads "<word> <bytes>\n" and the bytes; false for another word, a
// malformed header or a short read.
bool readSized(const char* word, std::string* out)
{
    char header[MaxHeaderLength + 1] = {};
    // fgets stops after the newline, which leaves the stream at the first of the counted bytes for
    // fread below.
    if (!std::fgets(header, sizeof header, stdin))
        return false;
    const size_t wordLength = std::strlen(word);
    // The buffer starts zeroed, so the character after the word can be read even when the line is
    // shorter than the word and a number.
    if (std::strncmp(header, word, wordLength) != 0 || header[wordLength] != ' ')
        return false;
    char* end = nullptr;
    // A number too large for the type comes back as ULONG_MAX and so fails the size test below.
    const unsigned long size = std::strtoul(header + wordLength + 1, &end, 10);
    // The number must run right up to the newline. "page 12x\n" stops at the x, and a header cut
    // off at 32 characters ends in a zero byte, so both are refused. The size is tested before the
    // resize, so a header can't ask for more than 512 KiB of memory.
    if (*end != '\n' || size > MaxRequestBytes)
        return false;
    out->resize(size);
    // A size of 0 succeeds with an empty text, as fread then returns 0.
    return std::fread(out->data(), 1, size, stdin) == size;
}

// Writes "<word> <text>\n".
void request(const char* word, const std::string& text)
{
    std::string line = std::string(word) + " " + text;
    // A line break inside a url would split one request into two lines and put the answers out of
    // step with the requests. "a\nb.css" goes out as "a b.css".
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    // Left unflushed so that several requests can go out together; the caller must flush before it
    // reads an answer.
    std::fprintf(stdout, "%s\n", line.c_str());
}

// Reads the first byte of an answer into *first, pushed back; true when the
// answer is "none\n" (read whole).
bool answeredNone(int* first)
{
    *first = std::getc(stdin);
    // The n has already been taken from the stream, so only "one\n" is left to compare. No other
    // answer word starts with n, and one character is enough to decide.
    if (*first == 'n') {
        char rest[8] = {};
        if (std::fgets(rest, sizeof rest, stdin) && std::strcmp(rest, "one\n") == 0)
            return true;
        std::exit(ExitBadRequest);
    }
    // The character goes back so that the caller can read the answer from its first letter with
    // the usual header or line parser. One character of pushback is what the C library guarantees,
    // so nothing may be read ahead beyond it.
    if (*first == EOF || std::ungetc(*first, stdin) == EOF)
        std::exit(ExitBadRequest);
    return false;
}

// Reads one answer to a picture request.
std::optional<PagePicture> readPicture()
{
    int first = 0;
    if (answeredNone(&first))
        return std::nullopt;
    char line[MaxAnswerLength + 1] = {};
    PagePicture picture;
    int png = 0;
    // The first letter is tested before the line is read, and sscanf must fill all seven fields.
    // Sizes and bits per pixel of zero or less are refused here, so the code that gets the picture
    // can count on positive values.
    if (first != 'p' || !std::fgets(line, sizeof line, stdin) ||
        std::sscanf(line, "picture %d %d %d %d %d %d %d", &picture.width, &picture.height,
                    &picture.file, &picture.decodedWidth, &picture.decodedHeight,
                    &picture.bitsPerPixel, &png) != 7 ||
        picture.width <= 0 || picture.height <= 0 || picture.decodedWidth <= 0 ||
        picture.decodedHeight <= 0 || picture.bitsPerPixel <= 0)
        std::exit(ExitBadRequest);
    picture.png = png != 0;
    return picture;
}

} // namespace

bool readPage(std::string* page)
{
    return readSized("page", page);
}

void writeFigures(const PageFigures& figures, const std::map<int, uint64_t>& pictureBytes)
{
    // The name is printed by its length, so it needs no terminating zero. Seventeen significant
    // digits are enough for a double to be read back as exactly the same value.
    for (const PageFigureField& field : PageFigureFields)
        std::fprintf(stdout, "%.*s %.17g\n", int(field.name.size()), field.name.data(),
                     figures.*field.value);
    // The map yields the files in ascending order of their numbers, one line for each file however
    // often the page shows it.
    for (const auto& [file, bytes] : pictureBytes)
        std::fprintf(stdout, "%s %d %llu\n", PictureBytesFigure, file,
                     static_cast<unsigned long long>(bytes));
    // The end line tells the reader that the figures are complete and not cut off by a process
    // that died.
    std::fputs("end\n", stdout);
    // endPastLimit leaves through _Exit, which does not have to flush the streams, so without this
    // flush its report could be lost.
    std::fflush(stdout);
}

// Called from the work callback in the middle of the layout or drawing, so it can't return to a
// caller that would finish normally. It reports just the layout and frame units, the latter as
// visited elements times the cost of a visit, and no picture lines. _Exit skips destructors and
// exit handlers, so the interrupted library state is not torn down. The status is 0 because the
// figures are a valid result for the reader to judge.
void endPastLimit(const EngineWork& work)
{
    PageFigures figures;
    figures.layoutUnits = double(work.layout());
    figures.frameUnits = double(frame_cost::ElementVisit * work.drawing());
    writeFigures(figures, {});
    std::_Exit(0);
}

// Sends one request and waits for its answer. The flush has to come before the read: with the
// request still in the buffer, both sides would wait for each other. An answer of "none" and a
// sheet of 0 bytes both give an empty string.
std::string StreamSource::sheet(const std::string& url)
{
    request("sheet", url);
    std::fflush(stdout);
    int first = 0;
    if (answeredNone(&first))
        return {};
    std::string sheet;
    if (first != 's' || !readSized("sheet", &sheet))
        std::exit(ExitBadRequest);
    return sheet;
}

// Writes all the requests, flushes once, then reads one answer for each source, which saves a
// round trip per picture. Answers carry no name, so they are matched by position: the third answer
// belongs to the third source. A source listed twice is asked twice, and the result has the same
// length as the list.
std::vector<std::optional<PagePicture>>
StreamSource::pictures(const std::vector<std::string>& sources)
{
    for (const std::string& src : sources)
        request("picture", src);
    std::fflush(stdout);
    std::vector<std::optional<PagePicture>> pictures;
    for (size_t i = 0; i < sources.size(); ++i)
        pictures.push_back(readPicture());
    return pictures;
}

} // namespace page_request
