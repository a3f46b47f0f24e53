#pragma once

#include <QString>

// The user data folder that stands in for the transmitter's memory card:
// Qt's writable generic configuration location + "/Orvo-Studio/Emulator".
// It is prepared from the built-in resources when it is new, when its
// Config.jsn cannot be opened, or when Config.jsn is a JSON object of
// another "version" than the firmware writes.
namespace UserDataFolder {

QString path();

// Whether the folder needs the preparation. Config.jsn is read by the
// firmware's own JSON reader (comments, member names in any letter case); a
// Config.jsn that opens but that reader does not take as an object leaves
// the folder as it is. Writes "Version detected: "
// (and the mismatch line) to the debug output.
bool needsPreparation(const QString& folder);

// Creates the folder and its subfolders "Model", "Log", "Img", "Lang" and
// "Apps", copies the built-in Calib.jsn and Config.jsn only where none
// exists (they are the user's calibration and settings) and the ten
// language files over existing ones. False when the folder itself cannot
// be created; failed copies are not reported.
bool prepare(const QString& folder);

// Copies one built-in resource into the folder as a writable file; with
// `removeFirst` an existing destination is replaced, else it is kept.
// True when the destination was written.
bool copyResourceFile(const QString& source, const QString& destination, bool removeFirst);

} // namespace UserDataFolder
