// Writes the hour-long telemetry log into a data folder, for
// scripts/measure-idle.sh:  hour_log FOLDER
#include "HourLog.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: hour_log FOLDER (an existing folder)\n");
        return 2;
    }
    if (!hour_log::write()) {
        std::fprintf(stderr, "hour_log: cannot write %s\n", hour_log::Path);
        return 1;
    }
    return 0;
}
