#pragma once

// Asks "Reset the voice command?" (with "Keyword" below it for command 0)
// and, on Yes, deletes the command's samples. True when they were deleted.
bool askResetVoiceCommand(int command);
