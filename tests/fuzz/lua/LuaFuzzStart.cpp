/*
 * Brings the process up once, records what it then holds in `first`, and puts that record back
 * before an input runs. startProcessOnce must come first: it lists the application in the model,
 * copies the model, writes the files and reads them into memory. startFresh only reads the record,
 * restoring the files before it loads the settings from them and sets the model over the result.
 * File names are relative, so the working folder must stay the one in first.folder.
 */
#include "LuaFuzzStart.h"

#include "devices/registry/DeviceRegistry.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "gui/FileDialogRequest.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "host/FirmwareForms.h"
#include "lua/LuaExternalView.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "lua/LuaRuntimeServices.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/FirmwareHeap.h"
#include "platform/HostBridge.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace lua_fuzz {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t PictureSide = 8;
constexpr uint8_t PictureGrey = 0x80;

struct FirstState
{
    fs::path folder;
    // Every file of the folder by its relative path: the application, the
    // view files, the settings and the files reading them wrote.
    std::vector<std::pair<fs::path, std::string>> files;
    // Null until startProcessOnce fills the record, so it also tells whether the process has
    // started.
    Model* model = nullptr;
    SystemState system;
    uint16_t statusWord = 0;
};
FirstState first;

// A page with a picture and a link, a text page.
constexpr const char* PageSource =
    "<html><body><h1>Fuzz</h1><p>x<img src=\"view.png\"><a href=\"view.txt\">t</a></p>"
    "</body></html>";
constexpr const char* TextPage = "text\npage\n";
constexpr const char* AppSource = "return {}";

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string encodePicture()
{
    const std::vector<uint8_t> rgb(size_t{PictureSide} * PictureSide * 3, PictureGrey);
    uint8_t* png = nullptr;
    size_t size = 0;
    if (encodeRgbPng(rgb.data(), PictureSide, PictureSide, &png, &size) != 0)
        std::abort();
    std::string bytes(reinterpret_cast<const char*>(png), size);
    // The string holds its own copy of the bytes by now, so the encoder's buffer can go back to
    // the firmware's heap.
    heapFree(png, firmwarePool());
    return bytes;
}

// Only the process's own folder is ever emptied (FuzzFiles.h moves each
// process into one named fuzz-<pid>).
void emptyFolder()
{
    // With position 0, rfind matches at the start alone: fuzz-123 passes, my-fuzz-1 aborts.
    if (first.folder.filename().string().rfind("fuzz-", 0) != 0) {
        std::fprintf(stderr, "lua_fuzzer: not in a fuzz-<pid> folder\n");
        std::abort();
    }
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(first.folder, error))
        fs::remove_all(entry.path(), error);
}

void writeFirstFiles()
{
    fs::create_directories("Apps");
    writeFile(fs::path("Apps") / AppFile, AppSource);
    writeFile("view.htm", PageSource);
    writeFile("view.txt", TextPage);
    writeFile("view.png", encodePicture());
    appConfig().markChanged();
    if (appConfig().save() != 0 || appConfig().load() != 0)
        std::abort();
}

void recordFiles()
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(first.folder)) {
        // Folders are left out: writeRecordedFiles makes them again from the parent paths, as Apps
        // from Apps/fuzz.lua.
        if (entry.is_regular_file())
            first.files.emplace_back(fs::relative(entry.path(), first.folder),
                                     readFile(entry.path()));
    }
}

void writeRecordedFiles()
{
    std::error_code error;
    for (const auto& [path, bytes] : first.files) {
        // A top-level file such as view.htm has an empty parent path; the error_code form does not
        // throw for it. A folder that could not be made shows up as writeFile's abort.
        fs::create_directories(path.parent_path(), error);
        writeFile(path, bytes);
    }
}

} // namespace

void startProcessOnce(int32_t appId)
{
    if (first.model)
        return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does; it
    // is not deleted here.
    static int argc = 1;
    static char name[] = "lua_fuzzer";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    initFirmwareHeap();
    static DisplayDriver display;
    const Font fontEngineStarter(FONT_NORMAL);
    installLuaRuntime();
    registerFirmwareForms();
    // No desktop window answers the "Open json model file" dialog.
    refuseFileDialogRequests(true);
    first.folder = fs::current_path();
    {
        // The entry goes in before the model is copied, so that each setModel in startFresh lists
        // the application again. The braces end the edit before that copy.
        const ModelEdit edit(appConfig().model);
        LuaPropsEntry entry;
        entry.appId = appId;
        if (appConfig().model.luaProps.append(entry) != 0)
            std::abort();
    }
    first.model = new Model();
    first.model->copyFrom(appConfig().model);
    writeFirstFiles();
    recordFiles();
    // Taken after writeFirstFiles has saved and loaded the settings, so whatever that changed here
    // is part of the record.
    first.system = systemState();
    first.statusWord = statusWordBits();
}

// Needs startProcessOnce to have run: without it first.folder is empty and emptyFolder aborts.
void startFresh()
{
    emptyFolder();
    writeRecordedFiles();
    luaStatus = 0;
    appConfig().load();
    // Follows the load, so the recorded model replaces the one the settings file gave.
    appConfig().setModel(*first.model);
    systemState() = first.system;
    // The mask covers all 16 bits of the recorded word.
    replaceStatusWordBits(0xFFFF, first.statusWord);
    appConfig().clearChanged();
    deviceRegistry().reset(true);
    lua_runtime::externalViewRequest().waiting = false;
    setMemoryReportEnabled(false);
    popupOpen = false;
    powerKeyBlocked = false;
    rcSwitchPowerOffRequest = false;
    buttonMask = 0;
    setToastText(nullptr, 0);
}

} // namespace lua_fuzz
