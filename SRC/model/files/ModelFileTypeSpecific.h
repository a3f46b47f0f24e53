#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

class Model;

// The "Type-Specific" section of the model file: the settings of the
// model's type. Written as {"Type": "Type-Specific", "Model-Type": name,
// ...} with the members of the writer of the model type (aeroplane "Aero",
// helicopter "Heli", general "General", multicopter "Copter"; any other type
// writes only "Type"). The members are the field tables AeroFields,
// HeliFields, CopterFields and GeneralFields (model/record/ModelFields.h).

// Dispatches by the string member "Model-Type" (case ignored): 1 when it is
// absent (ends the load); an unknown name reads nothing; else the type's
// reader. The section's type is not compared with the "Global" model type.
int readTypeSpecificSection(Model& model, JsonObject* section);

// Writes the members after "Type" for the model's type.
int writeTypeSpecificSection(JsonDoc& writer, const Model& model);
