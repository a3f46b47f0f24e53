#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The model-file sections of the voice outputs, voice settings, vario, audio
// player and voice commands. Every key of "Voice", "Vario", "Audio" and
// "VoiceRec" is optional when read; absent keys keep the model's values.
//
// "Telem-Voice": {"Type": "Telem-Voice", "Data": [{"ID", "Param", "T",
// "Sw"}, ...]}, one object per voice output in list order.
// "Voice": {"Type": "Voice", "Timer-ID", "TimerSw", "Timer-Prev", "Timeout",
// "RepeatSw", "TrigSw", "U-Rx", "A1", "A2"}; each of the last three is an
// array [repeat flag, trigger flag, level].
// "Vario": {"Type": "Vario", "Mode", "Switch", "Setting": [three objects of
// "Sensor-ID", "Sensor-Par", "DeadZPos", "DeadZNeg", "Min", "Center", "Max",
// "Decimals", "En"]}.
// "Audio": {"Type": "Audioplay", "Path", "Next", "Prev", "Cont"}.
// "VoiceRec": {"Type": "VoiceRec", "PTT", "Mode", "Active"}.

// Appends one voice output per object of "Data" up to ten ("T" clamped to
// 0..4). 0, or 2 at an object without "ID" or "Param" (the voice outputs
// read before it stay).
int readVoiceOutputsSection(Model& model, JsonObject* section);
int writeVoiceOutputsData(JsonDoc& writer, const Model& model);

// "Timer-Prev" as 0/1, "Timeout" clamped to 0..250, array flags as 0/1 and
// levels by their low two bits. Always 0.
int readVoiceSettingsSection(Model& model, JsonObject* section);
int writeVoiceSettingsSection(JsonDoc& writer, const Model& model);

// "Mode" clamped to 0..2; each of the first three "Setting" objects updates
// its setting ("En" as 0/1, "Decimals" clamped to 0..5). Without "Setting"
// the object's own setting keys are read into setting 2 (its enable flag
// cleared first), settings 0 and 1 become copies of it and setting 2 is then
// enabled. Always 0.
int readVarioSection(Model& model, JsonObject* section);
int writeVarioSection(JsonDoc& writer, const Model& model);

// Always 0.
int readAudioPlayerSection(Model& model, JsonObject* section);
int writeAudioPlayerSection(JsonDoc& writer, const Model& model);

// "Mode" clamped to 0..2. Always 0.
int readVoiceRecSection(Model& model, JsonObject* section);
int writeVoiceRecSection(JsonDoc& writer, const Model& model);
