#pragma once

// Adds the model menu's screens to the form table (gui/FormFactory.h), each
// created on the running model: ":selectModel" (SelectModelForm, as opened
// from the menu), ":servoAssign" (ServoAssignForm), ":basicProps"
// (BasicPropsForm). Called once at start-up, on the firmware thread.
void registerModelMenuForms();
