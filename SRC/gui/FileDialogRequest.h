#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

class LoopClock;

// The firmware's request for the desktop's "Open json model file" dialog.
// The firmware thread sets `fileDialogRequested` and waits; the desktop
// thread shows the dialog, stores the chosen path (empty when cancelled) in
// `fileDialogResult` and then clears the flag (release), after which the
// firmware thread reads the path (acquire). The path may lie anywhere on the
// desktop: the firmware reads it only through fileOpenReadOutside
// (importModelFile).
extern std::atomic<uint8_t> fileDialogRequested;
extern QString fileDialogResult;

// Firmware thread: raises the request and sleeps 1 ms at a time on `clock`
// until it is answered. True with the answer in *path; false (path emptied)
// when the shutdown bit was set while waiting.
bool askForOpenFile(LoopClock& clock, QString* path);

// Desktop thread: stores the answer of a pending request and clears the
// flag; does nothing when no request is pending.
void answerFileDialogRequest(const QString& path);
