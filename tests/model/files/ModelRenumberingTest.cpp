// A renumbering of the model files is never seen half done: cut after any of
// its changes on disk (the process ends there, as under a kill), the next
// start completes it or puts every file back, under names the list shows,
// with the same bytes, the running model kept and a log line. Files a move
// left aside are listed again at start.
#include "model/files/ModelRenumbering.h"
#include "model/files/ModelFolder.h"
#include "model/files/ModelStore.h"
#include "model/system/Config.h"
#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>; // file name -> bytes (or model name)

constexpr int CutStatus = 42;
int cutAfter = 0;

// Ends the process right after the chosen change.
void cutHere(int change)
{
    if (change == cutAfter)
        _exit(CutStatus);
}

std::string modelText(const std::string& name)
{
    return R"({"Global":{"Type":"Global","Name":")" + name + R"("}})";
}

class ModelRenumberingTest : public TempWorkDir
{
protected:
    void TearDown() override
    {
        setRenumberingChangeHook(nullptr);
        appConfig().model.clear(true);
        appConfig().setModelFile("");
        TempWorkDir::TearDown();
    }

    void writeFiles(const Files& files)
    {
        fs::create_directories("Model");
        for (const auto& [name, bytes] : files)
            writeFile("Model/" + name, bytes);
    }

    // Every entry of ./Model with its bytes.
    Files modelFolder() const
    {
        Files files;
        for (const fs::directory_entry& entry : fs::directory_iterator("Model"))
            files[entry.path().filename().string()] = readFile(entry.path().string());
        return files;
    }

    // The settings of the session before, on disk, with `running` as the
    // model to run.
    static void saveRunning(const std::string& running)
    {
        appConfig().setModelFile(running.c_str());
        ASSERT_EQ(appConfig().save(), 0);
    }

    // What a start does: reads Config.jsn, then repairs ./Model.
    static void start()
    {
        ASSERT_EQ(appConfig().load(), 0);
        finishModelFileMoves();
    }

    // The names and bytes the model list shows, every file readable.
    static Files listed()
    {
        int total = 0;
        auto page = buildModelListPage(0, &total, MaxModelPrefix);
        Files files;
        for (const ModelListItem& item : *page) {
            EXPECT_TRUE(item.readable) << item.fileName;
            files[item.fileName] = item.name.c_str();
        }
        EXPECT_EQ(total, int(files.size()));
        return files;
    }
};

// Seven model files of which six change their names, two of them to the old
// name of another, and the running model among those. The renumbering runs
// in a child process that ends after change k, for every k, then the start.
TEST_F(ModelRenumberingTest, ARenumberingCutAfterAnyChangeIsCompletedOrPutBackAtStart)
{
    // file name -> model name, before and after
    const Files before = {{"0001Aaa.jsn", "A"},  {"0001Bbb.jsn", "B1"}, {"0002Bbb.jsn", "B2"},
                          {"0003Ccc.jsn", "C3"}, {"0004Ccc.jsn", "C4"}, {"Loose.jsn", "Loose"},
                          {"Zed.jsn", "Zed"}};
    const Files after = {{"0001Aaa.jsn", "A"},  {"0002Bbb.jsn", "B1"}, {"0003Bbb.jsn", "B2"},
                         {"0004Ccc.jsn", "C3"}, {"0005Ccc.jsn", "C4"}, {"0006Loose.jsn", "Loose"},
                         {"0007Zed.jsn", "Zed"}};
    const auto withBytes = [](const Files& models) {
        Files files;
        for (const auto& [file, name] : models)
            files[file] = modelText(name);
        return files;
    };
    constexpr int PlanChanges = 6; // one empty temporary file per moved file
    int cuts = 0;
    for (cutAfter = 1;; ++cutAfter) {
        SCOPED_TRACE("cut after change " + std::to_string(cutAfter));
        fs::remove_all("Model");
        writeFiles(withBytes(before));
        saveRunning("0002Bbb.jsn");

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setRenumberingChangeHook(cutHere);
            bool renumbered = false;
            _exit(numberModelFiles(&renumbered) == 0 && renumbered ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) != CutStatus) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            break;
        }
        ++cuts;
        const bool done = modelFolder() == withBytes(after); // cut after the plan went
        appConfig().setModelFile("");
        LogCapture log;
        start();

        const bool planned = cutAfter > PlanChanges;
        const Files& expected = planned ? after : before;
        EXPECT_EQ(modelFolder(), withBytes(expected)) << "the same bytes, nothing else left";
        EXPECT_EQ(listed(), expected);
        const std::string running = planned ? "0003Bbb.jsn" : "0002Bbb.jsn";
        EXPECT_EQ(appConfig().modelFile, running);
        appConfig().setModelFile("");
        ASSERT_EQ(appConfig().load(), 0);
        EXPECT_EQ(appConfig().modelFile, running) << "written to Config.jsn";
        EXPECT_EQ(log.count("Renumbering of the model files completed at start: 6 files"),
                  planned && !done ? 1 : 0);
        EXPECT_EQ(log.count("File deleted: ./Model/"), planned ? 0 : cutAfter)
            << "the empty temporary files made for the moves";
    }
    // Each file is made a temporary file, moved aside and moved on.
    EXPECT_GE(cuts, 3 * PlanChanges);
}

// A move that fails while the program runs (a folder holds a new name) is
// undone: every file back under its old name, no plan and no temporary file
// left for the next start.
TEST_F(ModelRenumberingTest, AMoveThatFailsIsUndoneAndLeavesNoPlan)
{
    const Files before = {{"0001Aaa.jsn", "a"}, {"0001Bbb.jsn", "b1"}, {"0002Bbb.jsn", "b2"}};
    writeFiles(before);
    fs::create_directories("Model/0003Bbb.jsn/inside");
    saveRunning("0002Bbb.jsn");
    LogCapture log;
    bool renumbered = true;
    EXPECT_EQ(numberModelFiles(&renumbered), 2);
    EXPECT_FALSE(renumbered);
    Files after = before;
    after["0003Bbb.jsn"] = "";
    EXPECT_EQ(modelFolder(), after);
    EXPECT_EQ(appConfig().modelFile, std::string("0002Bbb.jsn"));
    EXPECT_EQ(log.count("File not renamed: ./Model/0002Bbb.jsn -> ./Model/0003Bbb.jsn (result 2: "
                        "File exists)"),
              1);
}

// What a start finds in ./Model after a move cut short: files left under
// temporary names, with or without a plan, and a plan whose new name another
// file took since.
TEST_F(ModelRenumberingTest, FilesLeftAsideAreListedAgainAtStart)
{
    const std::string aside = "0003Lost.jsn.0123456789abcdef.move";
    const std::string placeAside = "0001Aaa.jsn.00000000000000aa.move";
    const struct
    {
        const char* what;
        Files before;
        std::string running;
        Files after;
        std::string runningAfter;
        std::string logged;
    } cases[] = {
        {"its own name is free",
         {{aside, "lost"}, {"notes.txt.0123456789abcdef.move", "notes"}},
         "",
         {{"0003Lost.jsn", "lost"}, {"notes.txt.0123456789abcdef.move", "notes"}},
         "",
         "File renamed: ./Model/" + aside + " -> ./Model/0003Lost.jsn"},
        {"another model holds its own name",
         {{aside, "lost"}, {"0003Lost.jsn", "holder"}, {"0001Other.jsn", "other"}},
         "",
         {{"0002Lost.jsn", "lost"}, {"0003Lost.jsn", "holder"}, {"0001Other.jsn", "other"}},
         "",
         "Model file kept under another name: ./Model/" + aside +
             " -> ./Model/0002Lost.jsn (./Model/0003Lost.jsn is taken)"},
        {"an empty temporary file of a move that never happened",
         {{aside, ""}, {"0003Lost.jsn", "model"}},
         "",
         {{"0003Lost.jsn", "model"}},
         "",
         "File deleted: ./Model/" + aside},
        {"a plan that cannot be read",
         {{"Renumber.place", "7\tno plan"}, {aside, "lost"}},
         "",
         {{"0003Lost.jsn", "lost"}},
         "",
         "Renumbering plan unreadable: ./Model/Renumber.place"},
        {"a plan that would move a file over another one's bytes",
         {{"Renumber.aside", "1\t\n0001Aaa.jsn\t" + placeAside + "\t0002Aaa.jsn\n"},
          {"0001Aaa.jsn", "mine"},
          {placeAside, "other"}},
         "",
         {{"0001Aaa.jsn", "mine"}, {"0002Aaa.jsn", "other"}},
         "",
         "Renumbering of the model files not completed at start"},
        {"a plan whose new name another model took",
         {{"Renumber.place", "1\t0001Aaa.jsn\n0001Aaa.jsn\t" + placeAside + "\t0002Aaa.jsn\n"},
          {placeAside, "running"},
          {"0002Aaa.jsn", "intruder"},
          {"0001Zed.jsn", "zed"}},
         "0001Aaa.jsn",
         {{"0003Aaa.jsn", "running"}, {"0002Aaa.jsn", "intruder"}, {"0001Zed.jsn", "zed"}},
         "0003Aaa.jsn",
         "Model file kept under another name: ./Model/0001Aaa.jsn -> ./Model/0003Aaa.jsn "
         "(./Model/0002Aaa.jsn is taken)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("Model");
        writeFiles(c.before);
        saveRunning(c.running);
        LogCapture log;
        start();
        EXPECT_EQ(modelFolder(), c.after);
        EXPECT_EQ(appConfig().modelFile, c.runningAfter);
        EXPECT_EQ(log.count(c.logged), 1);
    }
}

} // namespace
