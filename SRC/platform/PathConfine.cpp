/*
 * Judges paths by their text alone, without touching the file system, and joins or normalizes
 * them. A name to be joined must first pass the relative-name rule, then the byte-by-byte scan for
 * the working folder, and last the lock-file test; only then is the base put in front. The walking
 * functions do no such checks: they drop empty and "." components but keep "..".
 */
#include "platform/PathConfine.h"

#include "platform/ResultCode.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include <strings.h>

namespace {

// The system's limits: a longer path or name is refused before any lookup.
constexpr ptrdiff_t MaxPathBytes = PATH_MAX - 1;
constexpr ptrdiff_t MaxNameBytes = NAME_MAX;

bool isControlByte(unsigned char byte)
{
    // The parameter is unsigned so that bytes from 0x80 up, as in UTF-8 names, do not turn
    // negative and count as below 0x20.
    return byte < 0x20 || byte == 0x7F;
}

bool hasDriveLetter(const char* name)
{
    const unsigned char first = static_cast<unsigned char>(name[0]);
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    return letter && name[1] == ':';
}

} // namespace

bool reachesFolderLock(const char* path)
{
    const char* component = path;
    for (;;) {
        while (*component == '/')
            ++component;
        // Only a lone "." is skipped; a longer component starting with a dot, like the lock name
        // itself, ends the loop. "/.//x" stops at "x".
        if (component[0] != '.' || (component[1] != '/' && component[1] != '\0'))
            break;
        ++component;
    }
    // Equal length is required because strncasecmp compares just a prefix: ".emulator-lock2" must
    // not match.
    const size_t length = std::strcspn(component, "/");
    return length == std::strlen(WorkingFolderLockName) &&
           strncasecmp(component, WorkingFolderLockName, length) == 0;
}

bool isWorkingFolderPath(const char* path)
{
    if (!path)
        return false;
    const char* rest = path;
    while (*rest == '/')
        ++rest;
    if (hasDriveLetter(rest))
        return false;
    const char* component = rest;
    for (const char* p = rest;; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        // Tested at the terminator too, where the differences are the full lengths, so a component
        // of exactly NAME_MAX bytes passes and one more is refused.
        if (p - rest > MaxPathBytes || p - component > MaxNameBytes)
            return false;
        if (byte == '\0' || byte == '/') {
            // Checked at '/' and at the end, so "a/.." is caught, while "..." is three bytes long
            // and passes.
            if (p - component == 2 && component[0] == '.' && component[1] == '.')
                return false;
            if (byte == '\0')
                return !reachesFolderLock(rest);
            component = p + 1;
        } else if (byte == '\\' || isControlByte(byte)) {
            return false;
        }
    }
}

bool isConfinedName(const char* name)
{
    return name && name[0] != '\0' && name[0] != '/' && isWorkingFolderPath(name);
}

int confinePath(const char* base, const char* name, String* out)
{
    if (!out || !isConfinedName(name))
        return ResultOpenFailed;
    const bool noBase = !base || base[0] == '\0' || std::strcmp(base, ".") == 0;
    const size_t baseLength = noBase ? 0 : std::strlen(base);
    // A base that counts is never empty, so its last byte can be read. "Apps" gets a slash,
    // "Apps/" does not.
    const bool needsSlash = !noBase && base[baseLength - 1] != '/';
    if (baseLength + (needsSlash ? 1 : 0) + std::strlen(name) > String::MaxLength)
        return ResultOpenFailed;
    // The path is built in a local String so that a failed append leaves out untouched.
    String joined(noBase ? "" : base);
    if ((needsSlash && joined.append('/') != 0) || joined.append(name) != 0 ||
        out->assign(joined) != 0)
        return ResultOpenFailed;
    return ResultOk;
}

std::vector<std::string> walkedComponents(const std::string& path)
{
    std::vector<std::string> components;
    size_t start = 0;
    // start may equal the size, as after the '/' of "a/"; substr then yields an empty component,
    // which is dropped. The next start lies past the end and stops the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        if (!component.empty() && component != ".")
            components.push_back(std::move(component));
        start = end + 1;
    }
    return components;
}

std::string walkedPath(const char* path)
{
    std::string walked;
    for (const std::string& component : walkedComponents(path ? path : "")) {
        // The slash goes only between components, so the result never starts with '/', and "/" or
        // "." gives "".
        if (!walked.empty())
            walked += '/';
        walked += component;
    }
    return walked;
}

bool namesFolderOnly(const char* path)
{
    if (!path || path[0] == '\0')
        return false;
    const size_t length = std::strlen(path);
    const char* last = std::strrchr(path, '/');
    const char* lastComponent = last ? last + 1 : path;
    return path[length - 1] == '/' || std::strcmp(lastComponent, ".") == 0;
}
