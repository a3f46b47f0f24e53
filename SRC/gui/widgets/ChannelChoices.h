#pragma once

#include "platform/String.h"
#include "platform/Vector.h"

class Model;

// The choices of a servo-channel box: "..." (no channel) and the output
// label of every channel the model offers: the transmitter's channel count
// when the model has the 24-channel option or the count is 16 or less,
// otherwise 16. Entry k is channel k. Reads the model under its own edit;
// the caller owns (and deletes) the appended Strings.
void appendChannelChoices(Model& model, Vector<String*>& names);
