/*
 * Races the file layer against a second thread that keeps exchanging an entry of the working
 * folder with a link leading out. The fixture prepares a file and a folder, each with a spare link
 * beside it; a test starts the swapping, repeats its file calls, stops the thread and then looks
 * at the outside files. A call may succeed or fail depending on the moment, but it must not reach
 * the outside entry.
 */
#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>

// An outside process swaps an entry of the working folder for a link out
// while the file layer opens it: the layer never reaches the outside entry.
namespace {

namespace fs = std::filesystem;

// Enough rounds for the calls to meet the swap at many different moments.
constexpr int Attempts = 3000;

class FileLayerRaceTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        writeFile("outside.txt", "outside");
        writeFile("outdir/outside.txt", "outside");
        enterSubfolder("card");
        writeFile("card/race", "inside");
        fs::create_symlink(workDir() + "/outside.txt", "spare");
        writeFile("card/racedir/inside.txt", "inside");
        fs::create_directory_symlink(workDir() + "/outdir", "sparedir");
    }

    // Exchanges `entry` and `spare` again and again until stopped.
    void startSwapping(const char* entry, const char* spare)
    {
        swapper = std::thread([this, entry, spare] {
            // RENAME_EXCHANGE swaps the two names in one step, so "race" always exists and is
            // either the real file or the link, never missing.
            while (!stop.load())
                renameat2(AT_FDCWD, entry, AT_FDCWD, spare, RENAME_EXCHANGE);
        });
    }
    void stopSwapping()
    {
        // The thread has to be joined before the fixture goes, as destroying a running std::thread
        // ends the program. The loops use EXPECT, which does not leave the test early, so this
        // call is reached.
        stop.store(true);
        swapper.join();
    }

    std::atomic<bool> stop{false};
    std::thread swapper;
    LogCapture quiet;
};

std::string readAll(FileHandle* file)
{
    char buffer[16] = {};
    uint32_t count = 0;
    fileRead(buffer, sizeof buffer - 1, file, &count);
    return std::string(buffer, count);
}

TEST_F(FileLayerRaceTest, ReadsAndWritesNeverReachAFileSwappedForALinkOut)
{
    startSwapping("race", "spare");
    int opened = 0;
    for (int i = 0; i < Attempts; ++i) {
        FileHandle file = nullptr;
        if (fileOpenRead("race", &file) == ResultOk) {
            ++opened;
            EXPECT_EQ(readAll(&file), "inside") << i;
            fileClose(&file);
        }
        if (fileOpenWrite("race", &file) == ResultOk) {
            // Writes the same six bytes the file began with, so the read in the next round can
            // expect the same contents.
            fileWrite("inside", 6, &file);
            fileClose(&file);
        }
    }
    stopSwapping();
    // Without one successful open the checks in the loop would have proved nothing.
    EXPECT_GT(opened, 0);
    EXPECT_EQ(readFile("outside.txt"), "outside");
}

TEST_F(FileLayerRaceTest, ListingsDeletesAndRenamesNeverReachAFolderSwappedForALinkOut)
{
    startSwapping("racedir", "sparedir");
    for (int i = 0; i < Attempts; ++i) {
        DirHandle listing = nullptr;
        if (dirOpen("racedir", &listing) == ResultOk) {
            FileInfo info;
            while (dirRead("racedir", &listing, &info) == ResultOk)
                EXPECT_STRNE(info.name.c_str(), "outside.txt") << i;
            dirClose(&listing);
        }
        // outside.txt exists only behind the link, so these two calls can take effect only by
        // following it. Their results are ignored; the file is checked at the end.
        fileDelete("racedir/outside.txt");
        fileRename("racedir/outside.txt", "moved.txt");
    }
    stopSwapping();
    EXPECT_EQ(readFile("outdir/outside.txt"), "outside");
}

} // namespace
