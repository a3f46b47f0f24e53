#pragma once

#include "platform/String.h"

// Texts in the 8-bit character set of device names, as UTF-8.

// Appends the zero-terminated display text: bytes 1..125 unchanged, 126 as
// "»", 127 as "«", 0xB0 and 0xDF as "°", every other byte as "?". Null
// appends nothing.
String& appendDeviceText(String& out, const char* text);
// Empties the string, then appendDeviceText.
String& assignDeviceText(String& out, const char* text);
// Appends the text unchanged when utf8 is set, else as display text.
String& appendText(String& out, const char* text, bool utf8);
