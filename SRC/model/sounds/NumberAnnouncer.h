#pragma once

#include "platform/AudioFileName.h"

class NumberVoiceTables;
struct TelemetrySample;

// The voice files that say one telemetry value with the number tables of a
// voice language: the label's file, the number in the language's word order
// and forms, and the unit's file. The value is first converted to the
// user's units (the caller's item is not changed). `out` is emptied first;
// files that it cannot take are dropped. 2, with `out` empty, when the
// tables are not loaded; else 0. A part of the number ends when the
// tables' work list is full (a hostile table whose ranges take off one unit
// per step is cut there, not followed unit by unit), and -2147483648 is said
// as -2147483647.
int announceNumber(NumberVoiceTables& tables, const TelemetrySample& sample, VoiceFileList& out);
