#pragma once

// Puts this group's forms into the form table under their keys; called once
// by the firmware thread before the first form opens.
void registerTimersSensorsForms();
