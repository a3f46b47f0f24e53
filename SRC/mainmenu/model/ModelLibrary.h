#pragma once

#include "platform/ResultCode.h"

#include <cstdint>

// The model memory (./Model) as the Select Model screen changes it:
// removing a model file, bringing in a model file chosen on the desktop and
// making a model file the running model. Firmware thread only; none of them
// may be called with the model lock held.

// Size of a model file name buffer (14 bytes and a terminator).
inline constexpr int ModelFileNameSize = 15;

// Removes "./Model/<fileName>": 0; 5 for a name that is no model file name;
// 2 when the file cannot be deleted.
int deleteModelFile(const char* fileName);

// Makes the file at `hostPath` (a path of the desktop's file system, as the
// file dialog hands it back) a file of ./Model and writes its name there.
// A file that already lies in ./Model keeps its name; any other file is
// copied in under a new name that sorts after every model ("NNNN" + the start
// of its own name + ".jsn"). 0; 5 when the file cannot be read or no name is
// free; 2 when the copy cannot be written (nothing is left behind). A file
// not copied is logged with the result and the system's reason.
// `copied` tells whether a copy was made. The only reader of a file outside
// the working folder (fileOpenReadOutside).
int importModelFile(const char* hostPath, char fileName[ModelFileNameSize], bool* copied);

// Loads "./Model/<fileName>" and installs it as the running model: the
// receiver link restarts, "model-File" names the file, the model counts as
// changed (so it is written back and loaded at the next start) and
// Config.jsn is written. 0; 18 when the model was installed but Config.jsn
// could not be written; otherwise the load's result with the running model
// and the settings unchanged.
int installModelFile(const char* fileName);

// True when installModelFile's result means the model now runs.
inline bool modelInstalled(int result)
{
    return result == ResultOk || result == ResultConfigSaveFailed;
}
