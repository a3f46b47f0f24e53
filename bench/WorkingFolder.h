#pragma once

// A temporary folder made the working folder while the object lives, then
// removed with everything in it: benchmarks that read the program's data
// folder run in one.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

class WorkingFolder
{
public:
    // Makes /tmp/<name>-XXXXXX and changes into it.
    explicit WorkingFolder(const std::string& name)
    {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0)
            std::abort();
        folder_ = pattern;
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        if (chdir("/") == 0)
            std::filesystem::remove_all(folder_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // Copies the file at `source` into ./<subfolder>, made when missing.
    static void copyInto(const std::filesystem::path& source, const std::string& subfolder)
    {
        std::error_code error;
        std::filesystem::create_directories(subfolder, error);
        if (error || !std::filesystem::copy_file(source, subfolder / source.filename(), error))
            std::abort();
    }

private:
    std::filesystem::path folder_;
};

} // namespace bench
