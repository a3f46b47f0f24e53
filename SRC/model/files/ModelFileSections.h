#pragma once

#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

#include <span>

class Model;

// The section tables of the model file.
//
// Reading: every object of the file whose "Type" names a row of the reader
// table is handed to that row's reader as soon as it is complete (see
// ModelFileReader.h). Writing: the rows of the writer table are written in
// table order as the members of the file's root object (see
// ModelFileWriter.h). A section family joins the file format by adding its
// rows to both tables in ModelFileSections.cpp.

// Reads one section or list element into the model: 0, or a non-zero result
// code that ends the load (a missing required key such as an index or id).
using SectionReader = int (*)(Model& model, JsonObject* section);

struct SectionReaderRow
{
    const char* type; // compared without regard to case
    SectionReader read;
};

// How the file writer frames a member around its section writer.
enum class SectionFraming
{
    // "member": {"Type": type, <the writer's members>}
    Object,
    // "member": {"Type": type, "Data": [<the writer's elements>]}; used for
    // list wrappers (typed elements) and whole-section wrappers alike.
    Wrapper,
    // "member": [<the writer's typed objects>]
    Array,
    // "member": <the writer writes the whole value>
    Value,
};

// Writes the contents of one section; answers the writer's latched result.
using SectionWriter = int (*)(JsonDoc& writer, const Model& model);

struct SectionWriterRow
{
    const char* member;
    SectionFraming framing;
    const char* type; // the "Type" written by Object and Wrapper framing
    SectionWriter write;
};

// The reader of a "Type" value (case ignored); null for a name no section
// reads (list-wrapper names among them).
const SectionReaderRow* findSectionReader(const char* type);

// The members of the file in the order they are written.
std::span<const SectionWriterRow> modelSectionWriters();
