#pragma once

class String;

// Names that come from a device and become files of the working folder.

// The folder device files and settings are saved into.
inline constexpr char ExportFolder[] = "./Export";

// out = the offered name reduced to its base name: everything up to the
// last '/' or '\' dropped, control bytes replaced by '_'; a name left
// empty or made of dots only becomes "_".
void deviceFileBaseName(const char* offered, String* out);

// True when the path names a file inside ./Export ("./Export/<name>" or
// "Export/<name>", the name confined to that folder, not ending in '/').
bool isExportFilePath(const char* path);
