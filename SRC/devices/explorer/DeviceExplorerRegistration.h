#pragma once

// Registers the device screens in the form table.
void registerDeviceExplorerForms();
