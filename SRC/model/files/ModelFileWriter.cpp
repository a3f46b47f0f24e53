/*
 * Streams a model into a sink as one JSON object by walking the section writer table. A row's
 * callback writes only what goes inside the framing opened and closed here, so the two must agree
 * on nesting. The first section that fails ends the walk, and the caller gets the writer's own
 * result.
 */
#include "model/files/ModelFileWriter.h"

#include "model/files/ModelFileFields.h"
#include "model/files/ModelFileSections.h"

namespace {

int writeSection(JsonDoc& writer, const Model& model, const SectionWriterRow& row)
{
    writer.writeKey(row.member);
    switch (row.framing) {
    case SectionFraming::Object:
        writer.beginObject();
        writeTextMember(writer, "Type", row.type);
        row.write(writer, model);
        writer.endObject();
        break;
    case SectionFraming::Wrapper:
        writer.beginObject();
        writeTextMember(writer, "Type", row.type);
        writer.writeKey("Data");
        writer.beginArray();
        row.write(writer, model);
        writer.endArray();
        // Ends the inner "Data" member; the section's own member is ended after the switch, once
        // for every framing.
        writer.endMember();
        writer.endObject();
        break;
    case SectionFraming::Array:
        writer.beginArray();
        row.write(writer, model);
        writer.endArray();
        break;
    case SectionFraming::Value:
        row.write(writer, model);
        break;
    }
    return writer.endMember();
}

} // namespace

int writeModelDocument(const Model& model, JsonDoc::WriteFn sink, void* user)
{
    JsonDoc writer;
    if (writer.openWrite(sink, user) != 0) {
        return writer.result();
    }
    writer.beginObject();
    for (const SectionWriterRow& row : modelSectionWriters()) {
        if (writeSection(writer, model, row) != 0) {
            return writer.result();
        }
    }
    writer.endObject();
    return writer.close();
}
