#pragma once

#include <cstdint>
#include <memory>

class Form;
struct ModelLoadFailure;

// The reads of the settings and of the last model that the start-up and the
// model-lock pad's "drop the changes" share. Each failure is shown as a
// toast. Firmware thread only; the caller does not hold the model lock.

// Reads ./Config.jsn, a second time when the first read fails: 0 when one
// of them succeeded. Otherwise a file that exists is kept as
// ./Config.jsn.bak, the built-in default settings are loaded and written
// to ./Config.jsn at once (not over a file that could not be kept), and the
// first read's code is answered after showing "Error reading SD card!!"
// (code 5, for `cardErrorSeconds`) or the code's text (resultTextId, 3 s).
int readSettings(int cardErrorSeconds);

// Loads the model that "model-File" names into a temporary model and, when
// that succeeds, installs it as the running model under the model lock
// (receivers checked again, receiver link reset, RC switch paired again,
// no change recorded); `deferWarningsMs` above 0 also holds the periodic
// warnings back that long. 0, or the load's code (the running model is then
// untouched) after the toast of the code's text for 3 s; with `failure`
// given, no toast: it receives why, for showModelLoadFailure.
int installLastModel(int32_t deferWarningsMs, ModelLoadFailure* failure = nullptr);

// Tells the user why the model file did not load (Model::load has logged
// it with the reader's code, line and column): for a file that exists, a message
// box (OK) with "<path>:<line>:<column>" and the text of the result code
// that says what went wrong, waited for; for a missing file the toast of
// code 21 for 3 s. The file is not touched.
void showModelLoadFailure(const char* fileName, const ModelLoadFailure& failure);

// Opens the changed-controls warning (form_key::ControlsChanged) and waits
// for it when the running model's controls differ from the transmitter's.
void warnWhenControlsChanged();

// Pushes the form (null: nothing is shown) and waits for it; true when it
// was shown and closed with a non-zero result.
bool pushAndWait(std::unique_ptr<Form> form);
