#pragma once

#include "support/FreshGraphicsHeap.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/help/CheckedPages.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// Copies the help fixtures of tests/data/help to ./Help/en of the working folder.
inline void installHelpFixtures(const std::string& workDir)
{
    namespace fs = std::filesystem;
    const fs::path pages = fs::path(workDir) / "Help" / "en";
    fs::create_directories(pages);
    fs::copy(fs::path(RCE_TEST_DATA) / "help", pages, fs::copy_options::recursive);
}

// The help fixtures installed, a fresh firmware heap with the font engine up,
// and a display.
inline std::unique_ptr<DisplayDriver> startHelpFirmware(const std::string& workDir)
{
    installHelpFixtures(workDir);
    checkedPages().clear(); // every test's pages are checked by the program
    freshGraphicsHeap();
    const Font engineStarter(FONT_NORMAL);
    return std::make_unique<DisplayDriver>();
}

inline void appendBigEndian(std::string* out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        *out += char((value >> shift) & 0xFF);
}

// A PNG of the size: its signature and header chunk, which is all the check
// reads of it.
inline std::string pngHeader(uint32_t width, uint32_t height)
{
    std::string chunk = "IHDR";
    appendBigEndian(&chunk, width);
    appendBigEndian(&chunk, height);
    chunk += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    uint32_t crc = 0xFFFFFFFF;
    for (const char byte : chunk) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendBigEndian(&png, 13);
    png += chunk;
    appendBigEndian(&png, ~crc);
    return png;
}
