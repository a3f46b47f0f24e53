#pragma once

// The page check program as a test sees it: the child of this process that
// runs it, found through /proc, so that a test can stop or end it as a busy
// machine or a runaway check would.

#include "gui/help/PageChecker.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

// The pid of a child of this process running the page check program, or 0.
inline pid_t checkProgramChild()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos || line.find(PageChecker::Program) == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == getpid())
            return pid_t(std::stoi(name));
    }
    return 0;
}
