#pragma once

// Puts the forms of the applications and games into the form table under
// their keys; called once by the firmware thread before the first form opens.
void registerAppsForms();
