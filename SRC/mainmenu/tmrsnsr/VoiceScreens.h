#pragma once

#include <cstdint>

class Buttonbox;
class FormComponent;
class Row;

// What the voice output screens share: their help page and row helpers.
namespace voice_screens {

inline constexpr uint8_t VoiceHelpPage = 90; // voiceout.htm

// A row of two settings: the first caption stretches with its widget, the
// second widget takes `secondWidth` pixels after its caption.
Row* pairedRow(FormComponent* firstCaption, FormComponent* firstWidget,
               FormComponent* secondCaption, FormComponent* secondWidget, int16_t secondWidth);

// An on/off button without label (":ok" on, ":cross" off) for a model binding.
Buttonbox* newOnOffButton();

} // namespace voice_screens
