/*
 * Steps through the pictures of a folder with stepPicture() and compares the paths visited. The
 * function changes the path in place, so walk() feeds each result into the next step. The folders
 * are made in a temporary working folder.
 */
#include "mainmenu/apps/PictureFolder.h"

#include "platform/String.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The slideshow's order of the pictures of a folder.
namespace {

class PictureFolderTest : public TempWorkDir
{
protected:
    // Paths visited from `start`, `steps` steps in one direction.
    static std::vector<std::string> walk(const char* start, bool forward, int steps)
    {
        String path(start);
        std::vector<std::string> out;
        for (int i = 0; i < steps; ++i) {
            stepPicture(path, forward);
            out.push_back(path.c_str());
        }
        return out;
    }
};

TEST_F(PictureFolderTest, PicturesInNameOrderWithoutRegardToCase)
{
    // The pictures among these, ordered without case, are _z, a, B and c. The underscore comes
    // before the letters because it sorts before a small a. The hidden file, the gif, the name
    // without extension and the folder called folder.png are not visited.
    for (const char* name : {"c.jpg", "B.PNG", "a.png", "_z.jpeg", ".hidden.png", "e.gif", "notes"})
        writeFile(std::string("Pics/") + name, "x");
    std::filesystem::create_directories(workDir() + "/Pics/folder.png");
    using Paths = std::vector<std::string>;
    struct Case
    {
        const char* start;
        bool forward;
        Paths visited;
    } cases[] = {
        {"Pics/a.png", true, {"Pics/B.PNG", "Pics/c.jpg", "Pics/_z.jpeg", "Pics/a.png"}},
        {"Pics/a.png", false, {"Pics/_z.jpeg", "Pics/c.jpg", "Pics/B.PNG", "Pics/a.png"}},
        // A name between pictures, or one no longer there.
        {"pics/b.png", true, {"pics/c.jpg"}},
        {"Pics/gone.png", false, {"Pics/c.jpg"}},
        // A folder starts at its first (or last) picture.
        {"Pics", true, {"Pics/_z.jpeg", "Pics/a.png"}},
        {"Pics", false, {"Pics/c.jpg"}},
    };
    // The steps wrap around at both ends, and the folder part keeps the spelling of the start
    // path, as in pics/c.jpg.
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.start, c.forward, static_cast<int>(c.visited.size())), c.visited)
            << c.start << (c.forward ? " forward" : " back");
}

TEST_F(PictureFolderTest, OnePictureComesBackAndNoPictureEmptiesThePath)
{
    writeFile("Solo/only.png", "x");
    writeFile("Empty/readme.txt", "x");
    writeFile("root.JPG", "x");
    // The only picture is its own neighbour in both directions.
    EXPECT_EQ(walk("Solo/only.png", true, 2), std::vector<std::string>(2, "Solo/only.png"));
    EXPECT_EQ(walk("Solo/only.png", false, 1), std::vector<std::string>(1, "Solo/only.png"));
    EXPECT_EQ(walk("Empty/readme.txt", true, 1), std::vector<std::string>(1, ""));
    EXPECT_EQ(walk("Missing/a.png", true, 1), std::vector<std::string>(1, ""));
    // An empty path lists the root of the working folder.
    EXPECT_EQ(walk("", true, 1), std::vector<std::string>(1, "root.JPG"));
}

TEST_F(PictureFolderTest, FoldersOutsideTheWorkingFolderAreNotListed)
{
    enterSubfolder("work");
    writeFile("outside.png", "x");
    // A path that leads out through ".." ends up empty, just as for a folder without pictures.
    EXPECT_EQ(walk("../outside.png", true, 1), std::vector<std::string>(1, ""));
}

} // namespace
