#pragma once

// Registers the forms of every screen group and of the loop's dialogs in the
// form table (gui/FormFactory.h). The firmware thread calls it once before
// the first form opens.
void registerFirmwareForms();
