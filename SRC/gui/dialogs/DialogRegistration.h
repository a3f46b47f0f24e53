#pragma once

// Puts the dialogs the loop opens by itself into the form table:
// ":messageBox" (MessageBoxForm) and ":rcSwitchQuestion"
// (RcSwitchQuestionForm). Called once by the firmware thread before the
// first form opens.
void registerDialogForms();
