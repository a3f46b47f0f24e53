// Reads arbitrary bytes as the plan of a model file change cut short (a
// first byte 'P' puts the rest in the plan of the moves to the new names,
// any other in the plan of the moves aside), beside model
// files under their names and under a temporary name, and runs the start's
// repair. Whatever the plan says, every file's bytes must be in ./Model once
// afterwards, under a name the model list shows, and nothing else: neither
// the plan nor a file left aside (a model may well be named like the plan).
#include "FuzzFiles.h"

#include "model/files/ModelFileMoves.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* PlanFiles[] = {"Model/Renumber.aside", "Model/Renumber.place"};

// Each model file's name and its bytes (each unique).
const std::map<std::string, std::string> ModelFiles = {
    {"0001Alpha.jsn", "{\"a\":1}"},
    {"0002Beta.jsn", "{\"b\":2}"},
    {"0002Gamma.jsn", "{\"c\":3}"},
    {"0004Delta.jsn.0123456789abcdef.move", "{\"d\":4}"},
};

void writeText(const std::string& path, const std::string& text)
{
    fuzzWriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    initFirmwareHeap();
    appConfig(); // built once, on its first use
    fs::remove_all("Model");
    fuzzMakeFolder("Model");
    for (const auto& [name, bytes] : ModelFiles)
        writeText("Model/" + name, bytes);
    fuzzWriteFile(PlanFiles[data[0] == 'P' ? 1 : 0], data + 1, size - 1);

    finishModelFileMoves();

    std::map<std::string, int> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("Model")) {
        const std::string name = entry.path().filename().string();
        if (!isModelFileName(name.c_str()))
            std::abort();
        ++found[readText(entry.path())];
    }
    for (const auto& [name, bytes] : ModelFiles)
        if (found[bytes] != 1)
            std::abort();
    return 0;
}
