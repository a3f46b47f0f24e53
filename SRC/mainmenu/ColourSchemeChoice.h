#pragma once

#include "gui/FormComponent.h"

#include <cstdint>

class Model;
class Selectbox;

// The choice of a model's colour scheme in a box over colourSchemeNames().

// The number of the scheme at a list index; 0 when there is none.
uint8_t colourSchemeIdAt(int index);

// Binds the box to the model's scheme number: it shows the scheme's index
// (the first entry for an unknown number) and stores the number of the
// chosen scheme; `afterStore` runs after every choice.
void bindColourSchemeChoice(Selectbox& box, Model& model, FormComponent::NotifyHandler afterStore);
