// A change of the model files' names is never seen half done: killed after
// any of its changes on disk, the next start completes it or puts every file
// back, under names the list shows, with the same bytes, the running model
// kept and a log line. Files a move left aside are listed again at start.
#include "model/files/ModelFileMoves.h"
#include "model/files/ConfigFile.h"
#include "model/files/ModelFolder.h"
#include "model/files/ModelStore.h"
#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>; // file name -> bytes (or model name)

int cutAfter = 0;
int changesMade = 0;

// Kills the process right after the chosen change on disk.
void cutHere()
{
    if (++changesMade == cutAfter)
        kill(getpid(), SIGKILL);
}

// The renames that number the listed files.
ModelFileRenames numbering()
{
    ModelFileNames names;
    listModelFiles(names);
    ModelFileNames numbered;
    numberedFileNames(names, numbered);
    ModelFileRenames renames;
    for (uint16_t i = 0; i < names.count(); ++i) {
        if (std::strcmp(names[i].name, numbered[i].name) != 0) {
            ModelFileRename rename;
            setCharField(rename.from, names[i].name);
            setCharField(rename.to, numbered[i].name);
            EXPECT_EQ(renames.append(rename), 0);
        }
    }
    return renames;
}

std::string modelText(const std::string& name)
{
    return R"({"Global":{"Type":"Global","Name":")" + name + R"("}})";
}

class ModelFileMovesTest : public TempWorkDir
{
protected:
    void TearDown() override
    {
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

    // What a start does: finishes a cut settings save, clears the temporary
    // files of saves cut short, reads Config.jsn, then repairs ./Model.
    static void start()
    {
        finishCutSave(ConfigFilePath, isWholeSettingsFile);
        removeStaleTemporaries(".");
        removeStaleTemporaries(ModelFolder);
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
// name of another, and the running model among those. The change runs in a
// child process killed right after its change on disk number k, for every k,
// then the start.
TEST_F(ModelFileMovesTest, AChangeKilledAfterAnyStepIsCompletedOrPutBackAtStart)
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
    constexpr int Moved = 6;
    int cuts = 0;
    for (cutAfter = 1;; ++cutAfter) {
        SCOPED_TRACE("killed after change " + std::to_string(cutAfter));
        fs::remove_all("Model");
        writeFiles(withBytes(before));
        saveRunning("0002Bbb.jsn");
        const ModelFileRenames renames = numbering();
        ASSERT_EQ(renames.count(), Moved);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            changesMade = 0;
            setFileChangeHook(cutHere);
            _exit(renameModelFiles(renames));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFSIGNALED(status)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            break;
        }
        ++cuts;
        const Files cut = modelFolder();
        const bool planned = cut.count("Renumber.aside") != 0 || cut.count("Renumber.place") != 0;
        const bool done = cut == withBytes(after);
        int emptyTemporaries = 0;
        for (const auto& [name, bytes] : cut)
            emptyTemporaries += name.ends_with(".move") && bytes.empty();
        appConfig().setModelFile("");
        LogCapture log;
        start();

        const Files now = modelFolder();
        const bool completed = now == withBytes(after);
        EXPECT_TRUE(completed || now == withBytes(before)) << "the same bytes, nothing else left";
        EXPECT_TRUE(completed || !planned) << "a saved plan is completed";
        EXPECT_EQ(listed(), completed ? after : before);
        const std::string running = completed ? "0003Bbb.jsn" : "0002Bbb.jsn";
        EXPECT_EQ(appConfig().modelFile, running);
        appConfig().setModelFile("");
        ASSERT_EQ(appConfig().load(), 0);
        EXPECT_EQ(appConfig().modelFile, running) << "written to Config.jsn";
        EXPECT_EQ(log.count("Model file changes completed at start: 6 files"),
                  completed && !done ? 1 : 0);
        EXPECT_EQ(log.count("File deleted: ./Model/"), completed ? 0 : emptyTemporaries)
            << "the empty temporary files made for the moves";
    }
    // Each file is made a temporary file, moved aside and moved on.
    EXPECT_GE(cuts, 3 * Moved);
}

// A move that fails while the program runs (a folder holds a new name) is
// undone: every file back under its old name, no plan and no temporary file
// left for the next start.
TEST_F(ModelFileMovesTest, AMoveThatFailsIsUndoneAndLeavesNoPlan)
{
    const Files before = {{"0001Aaa.jsn", "a"}, {"0001Bbb.jsn", "b1"}, {"0002Bbb.jsn", "b2"}};
    writeFiles(before);
    fs::create_directories("Model/0003Bbb.jsn/inside");
    saveRunning("0002Bbb.jsn");
    LogCapture log;
    EXPECT_EQ(renameModelFiles(numbering()), 2);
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
TEST_F(ModelFileMovesTest, FilesLeftAsideAreListedAgainAtStart)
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
         "Model file plan unreadable: ./Model/Renumber.place"},
        {"a plan that would move a file over another one's bytes",
         {{"Renumber.aside", "1\t\n0001Aaa.jsn\t" + placeAside + "\t0002Aaa.jsn\n"},
          {"0001Aaa.jsn", "mine"},
          {placeAside, "other"}},
         "",
         {{"0001Aaa.jsn", "mine"}, {"0002Aaa.jsn", "other"}},
         "",
         "Model file changes not completed at start"},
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
