#pragma once

#include "platform/JsonDoc.h"

class Model;

// Writing a Model as a model file: one compact JSON object whose members are
// the rows of the section writer table (ModelFileSections.h), always all of
// them and in table order.

// Writes the whole document into the sink: 0, 2 when the sink cannot be
// opened or a write fails, 4 when a section writer left its levels
// unbalanced. The caller owns the file handling (temporary file, rename).
int writeModelDocument(const Model& model, JsonDoc::WriteFn sink, void* user);
