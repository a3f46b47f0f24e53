#pragma once

// Config.jsn, the file of the system settings: one JSON object of the
// settings keys in a fixed order plus the voice-command keys. Config::load
// and Config::save (Config.h) read and write it.

// The settings file in the working folder.
inline constexpr const char* ConfigFilePath = "./Config.jsn";
// Written first and renamed over the settings file once complete.
inline constexpr const char* ConfigFileTempPath = "./Config.tmp";
// The "version" the firmware writes. The built-in default file carries an
// older one, so the host window copies the defaults again at each start
// until the firmware has saved the file once.
inline constexpr const char* ConfigFileVersion = "6.03";
