#pragma once

// Files for the fuzz targets whose parsers read from the working folder. The
// targets write their input there: run them in a folder of their own (the
// test run gives each one a fresh folder of the build tree; the corpus replay
// of the test programs runs in the test's temporary folder).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline void fuzzMakeFolder(const char* relativePath)
{
    std::filesystem::create_directories(relativePath);
}

// Writes the bytes as the whole file.
inline void fuzzWriteFile(const std::string& relativePath, const uint8_t* data, size_t size)
{
    std::ofstream out(relativePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}
