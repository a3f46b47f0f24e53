#pragma once

#include "support/FreshGraphicsHeap.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/help/CheckedPages.h"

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
