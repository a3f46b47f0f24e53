#pragma once

// Puts the dialogs the loop opens by itself (":messageBox",
// ":rcSwitchQuestion") and the pop-ups, keyboards and pages the shared
// widgets and screens open (choice lists, the input-source choice, the file
// chooser, the text keyboard, the trim-mode choice, the busy screen, help
// pages) into the form table.
// Called once by the firmware thread before the first form opens.
void registerDialogForms();
