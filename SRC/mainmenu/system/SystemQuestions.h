#pragma once

// Dialogs the system screens open before they change settings. Each pushes
// its form modally; the caller must not hold the model lock.

// With a model-lock code set, opens the model-lock form (mode 0) so the user
// may enter it. True when no code is set (any more).
bool passModelLock();
// What a settings screen does when it closes: unless a model-lock code is
// set, writes Config.jsn (skipped when nothing changed) and shows a failed
// write's text as a toast. The result of the write (0 when none was due).
int saveSettingsOnClose();
