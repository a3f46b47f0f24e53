#pragma once

// Files for the fuzz targets whose parsers read from the working folder.
// Each fuzzing process works in a folder of its own, "fuzz-<pid>" below the
// folder it was started in, so that the processes of libFuzzer's -jobs and
// -workers never share their files; the paths on its command line (corpus
// folders, artifacts, dictionaries) are made absolute first, and crashes
// are written to the starting folder. The corpus replay of the test
// programs calls the fuzz entry only, in the test's temporary folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_files {

// Options whose value is a path.
inline constexpr std::string_view PathOptions[] = {
    "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=",
    "-features_dir="};

// The argument with its path made absolute against `start`.
inline std::string absoluteArgument(const std::string& argument, const std::filesystem::path& start)
{
    if (argument.empty())
        return argument;
    if (argument[0] != '-')
        return (start / argument).lexically_normal().string();
    for (std::string_view option : PathOptions) {
        if (argument.compare(0, option.size(), option) == 0) {
            const std::string value = argument.substr(option.size());
            const std::string path =
                value.empty() ? start.string() + "/" : (start / value).string();
            return std::string(option) + path;
        }
    }
    return argument;
}

} // namespace fuzz_files

// libFuzzer's start hook; used only when the target runs under libFuzzer.
extern "C" __attribute__((used)) inline int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    namespace fs = std::filesystem;
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    const fs::path start = fs::current_path();
    arguments.assign(*argv, *argv + *argc);
    bool hasArtifactPrefix = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        hasArtifactPrefix |= arguments[i].rfind("-artifact_prefix=", 0) == 0;
        arguments[i] = fuzz_files::absoluteArgument(arguments[i], start);
    }
    if (!hasArtifactPrefix)
        arguments.insert(arguments.begin() + 1, "-artifact_prefix=" + start.string() + "/");
    pointers.clear();
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();

    const fs::path own = start / ("fuzz-" + std::to_string(getpid()));
    std::error_code error;
    fs::create_directories(own, error);
    fs::current_path(own, error);
    if (error)
        std::abort();
    return 0;
}

inline void fuzzMakeFolder(const char* relativePath)
{
    std::filesystem::create_directories(relativePath);
}

// Writes the bytes as the whole file.
inline void fuzzWriteFile(const std::string& relativePath, const uint8_t* data, size_t size)
{
    std::ofstream out(relativePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}
