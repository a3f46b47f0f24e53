#pragma once

// Adds the model menu's screens to the form table (gui/FormFactory.h), each
// created on the running model: ":modelMenu" (ModelMenuForm, the Model menu
// page), ":selectModel" (SelectModelForm, as opened from the menu),
// ":newModel" (NewModelForm), ":servoAssign" (ServoAssignForm),
// ":basicProps" (BasicPropsForm). Called once at start-up, on the firmware
// thread.
void registerModelMenuForms();
