/*
 * Checks the two helpers that keep downloads inside Export: one reduces an offered name to a base
 * name, the other judges a full path.
 */
#include "devices/explorer/DeviceFileNames.h"

#include "platform/String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeviceFileNamesTest, OfferedNamesShrinkToASafeBaseName)
{
    // Both slash kinds cut the path, control bytes become underscores, and names that are empty or
    // only dots become "_". The split literal keeps the b out of the hex escape.
    const std::pair<const char*, const char*> cases[] = {
        {"Filename1.txt", "Filename1.txt"},
        {"../Apps/x.lua", "x.lua"},
        {"..\\..\\Config.jsn", "Config.jsn"},
        {"/etc/passwd", "passwd"},
        {"a\x01"
         "b\x7F",
         "a_b_"},
        {"..", "_"},
        {"...", "_"},
        {"", "_"},
        {"dir/", "_"},
        {"..x", "..x"},
    };
    for (const auto& [offered, expected] : cases) {
        SCOPED_TRACE(offered);
        // Prefilled to show that the old content is replaced, not extended.
        String out("junk");
        deviceFileBaseName(offered, &out);
        EXPECT_EQ(std::string(out.c_str()), expected);
    }
}

TEST(DeviceFileNamesTest, OnlyFilesInsideExportAreAccepted)
{
    // "./Exports/x" fails although it begins with "./Export".
    const std::pair<const char*, bool> cases[] = {
        {"./Export/x.lua", true},     {"Export/x.lua", true},
        {"./Export/sub/x.bin", true}, {"./Export/../Apps/x.lua", false},
        {"./Export/", false},         {"./Export", false},
        {"./Export/sub/", false},     {"./Apps/x.lua", false},
        {"./Exports/x", false},       {"/Export/x", false},
        {"./Export//x", false},       {"./Export/a\\b", false},
        {"./Export/C:x", false},      {"", false},
    };
    for (const auto& [path, accepted] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(isExportFilePath(path), accepted);
    }
}

} // namespace
