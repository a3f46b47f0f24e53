#pragma once

// The last save that failed: the file it was to replace and the system's
// reason (errno at the failing step; 0 when the step failed without one, a
// refused path or the writer's own failure). saveFile (platform/FileSave.h)
// keeps it; callers that report a failure to the user name the file and the
// reason from it. Firmware thread only, like the file layer.
struct SaveFailure
{
    static constexpr int PathCapacity = 128;
    char path[PathCapacity] = {};
    int systemError = 0;
};
const SaveFailure& lastSaveFailure();
// Forgets the last failure (an empty path), before a series of saves.
void forgetSaveFailure();
