#pragma once

#include <cstdint>

// Diagnostics of the serial device bus traffic.
//
// The traffic log is the text file "tq.log" in the working folder, opened and
// written through the file layer, each line handed on at once. Each packet
// becomes one line: a 4-character name of its type (from the packet's
// second byte, "??? " when unknown or missing) and every byte as "%02X ".

// Opens the log when it is closed: the file is emptied and gets the banner
// line. An open log is left as it is.
void tqLogOpen();
// Closes the log when it is open.
void tqLogClose();
bool tqLogIsOpen();
// Writes one line for the packet while the log is open; does nothing when
// it is closed.
void tqLogPacket(const uint8_t* packet, uint8_t length);

// Writes one debug-log line: the label followed by the bytes as "%02X "
// (only the label when length is 0).
void debugHexDump(const char* label, const uint8_t* bytes, uint8_t length);
