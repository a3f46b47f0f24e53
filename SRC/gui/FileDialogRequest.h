#pragma once

#include "platform/HostBridge.h"

#include <QString>

class LoopClock;

// The two sides of the firmware's request for the desktop's "Open json model
// file" dialog. The flag and the path cross as the bridge's
// `fileDialogRequested` and `fileDialogResult` say. The path may lie
// anywhere on the desktop: the firmware reads it only through
// fileOpenReadOutside (importModelFile).

// Firmware thread: raises the request and sleeps 1 ms at a time on `clock`
// until it is answered. True with the answer in *path; false (path emptied)
// when the shutdown bit was set while waiting, or at once, raising nothing,
// while requests are refused.
bool askForOpenFile(LoopClock& clock, QString* path);

// A host with no desktop window to answer the dialog (a fuzz target, a
// test host) refuses every request: each ends at once as if cancelled.
void refuseFileDialogRequests(bool refused);

// Desktop thread: stores the answer of a pending request and clears the
// flag; does nothing when no request is pending.
void answerFileDialogRequest(const QString& path);
