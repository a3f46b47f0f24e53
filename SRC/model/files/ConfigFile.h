#pragma once

#include <cstddef>

// Config.jsn, the file of the system settings: one JSON object of the
// settings keys in a fixed order plus the voice-command keys. Config::load
// and Config::save (Config.h) read and write it.

// The settings file in the working folder.
inline constexpr const char* ConfigFilePath = "./Config.jsn";
// The "version" the firmware writes; the built-in default file carries it
// too, so a folder prepared once is not prepared again at the next start.
inline constexpr const char* ConfigFileVersion = "6.03";
// The firmware build number ("build").
inline constexpr const char* ConfigFileBuild = "1949";

// Whether the file at path is a whole settings document, as Config::load
// takes one: a JSON object read to its end.
bool isWholeSettingsFile(const char* path);

// The built-in default settings file, the same bytes the desktop copies into
// a new working folder. Config::loadDefaults reads it.
struct BuiltinConfigFile
{
    const char* data;
    size_t size;
};
BuiltinConfigFile builtinConfigFile();
