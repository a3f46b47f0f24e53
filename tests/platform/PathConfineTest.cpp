/*
 * Checks the path rules that keep a file name inside a base folder. isConfinedName() judges a name
 * alone, while confinePath() applies the same refusals, joins the name to the base and writes the
 * result only on success. walkedPath() and namesFolderOnly() are a pair: the first reduces a path
 * to its real components, and the second keeps the fact that the original spelling could only mean
 * a folder.
 */
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathConfine, RefusesNamesThatLeaveTheBase)
{
    const std::string longName(300, 'n');
    // The system's limits: a name of 256 bytes, a path of 4,096.
    const std::string longComponent = "a/" + std::string(256, 'n');
    std::string longPath;
    // Two bytes are added per round, so the loop stops at exactly 4,096 bytes, the first length
    // that is refused. Each component is a single letter, so only the total length can be the
    // cause.
    while (longPath.size() < 4096)
        longPath += "x/";
    const char* refused[] = {
        "",         "/etc/passwd",         "C:/x.lua",       "c:x",    "a\\b",      "..",
        "../x",     "a/../../x",           "a/..",           "x\x01y", "tab\there", "del\x7f",
        "line\nfe", longComponent.c_str(), longPath.c_str(),
    };
    for (const char* name : refused) {
        // The marker text shows that a refused name leaves the caller's output alone.
        String out("unchanged");
        EXPECT_FALSE(isConfinedName(name)) << name;
        EXPECT_EQ(confinePath("./Apps", name, &out), ResultOpenFailed) << name;
        EXPECT_STREQ(out.c_str(), "unchanged") << name;
    }
    EXPECT_FALSE(isConfinedName(nullptr));
}

TEST(PathConfine, AcceptsNamesAndPathsUpToTheSystemsLimits)
{
    EXPECT_TRUE(isWorkingFolderPath(("/a/" + std::string(255, 'n')).c_str()));
    std::string longest(4095, 'x');
    // A slash at every hundredth byte keeps each component at 100 bytes or less, so that only the
    // total length is tested.
    for (size_t slash = 100; slash < longest.size(); slash += 100)
        longest[slash] = '/';
    // The text has 4,097 bytes but passes: the two leading slashes add no component, and 4,095
    // bytes remain without them.
    EXPECT_TRUE(isWorkingFolderPath(("//" + longest).c_str()));
}

TEST(PathConfine, JoinsAcceptedNames)
{
    // Only a component that is exactly ".." climbs, so "..wav" and "a..b" are accepted. A base
    // that ends in a slash gets no second one, and an empty, "." or null base leaves the name as
    // it is.
    const struct
    {
        const char* base;
        const char* name;
        const char* joined;
    } cases[] = {
        {"./Apps", "main.lua", "./Apps/main.lua"},
        {"./Apps/", "x/img.png", "./Apps/x/img.png"},
        {"./Voice", "..wav", "./Voice/..wav"},
        {"./Voice", "a..b/c", "./Voice/a..b/c"},
        {"", "Config.jsn", "Config.jsn"},
        {".", "Model 1.mdl", "Model 1.mdl"},
        {nullptr, "Ü.txt", "Ü.txt"},
    };
    for (const auto& c : cases) {
        String out;
        EXPECT_EQ(confinePath(c.base, c.name, &out), ResultOk) << c.name;
        EXPECT_STREQ(out.c_str(), c.joined);
    }
}

TEST(PathConfine, RefusesAJoinedPathThatDoesNotFit)
{
    // The base has 202 bytes, so with the slash and a name of 60 the joined path needs 263, more
    // than a String can hold. It must be refused, since a cut path would name another file.
    const std::string base = "./" + std::string(200, 'b');
    const std::string name(60, 'n');
    String out("unchanged");
    EXPECT_EQ(confinePath(base.c_str(), name.c_str(), &out), ResultOpenFailed);
    EXPECT_STREQ(out.c_str(), "unchanged");
    // The 1 stands for the joining slash, which makes the result exactly as long as the limit
    // allows.
    const std::string fits(String::MaxLength - base.size() - 1, 'n');
    EXPECT_EQ(confinePath(base.c_str(), fits.c_str(), &out), ResultOk);
    EXPECT_EQ(out.length(), String::MaxLength);
}

TEST(PathConfine, WalkedPathsDropEmptyAndDotComponents)
{
    // A trailing slash or a final "." marks a folder, and walking the path loses that mark:
    // "Apps/x.lc/" and "Apps/x.lc" both walk to the same text. folderOnly is what still tells them
    // apart.
    const struct
    {
        const char* path;
        const char* walked;
        bool folderOnly;
    } cases[] = {
        {"Apps/x.lc", "Apps/x.lc", false},
        {"Apps/x.lc/", "Apps/x.lc", true},
        {"Apps/x.lc/.", "Apps/x.lc", true},
        {"Apps/x.lc//", "Apps/x.lc", true},
        {"./Apps/./x.LC", "Apps/x.LC", false},
        {"/Apps//x.lc/./", "Apps/x.lc", true},
        {".", "", true},
        {"", "", false},
        {"a.b/c", "a.b/c", false},
        {"Apps/..lc", "Apps/..lc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(walkedPath(c.path), c.walked) << c.path;
        EXPECT_EQ(namesFolderOnly(c.path), c.folderOnly) << c.path;
    }
    EXPECT_EQ(walkedPath(nullptr), "");
    EXPECT_FALSE(namesFolderOnly(nullptr));
}
