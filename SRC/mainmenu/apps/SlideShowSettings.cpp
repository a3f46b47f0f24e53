/*
 * Loads and saves one remembered path as a small JSON object, parsing into a temporary document to
 * read it and passing a writer callback to the file helper to save it.
 */
#include "mainmenu/apps/SlideShowSettings.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/JsonValue.h"

namespace slide_show_settings {

namespace {

constexpr const char* PathKey = "Path";

// Gives the same answer for each value, so picking the member is left to readPath.
bool keepEveryValue(JsonValue* /*value*/, int* /*result*/, void* /*target*/)
{
    return true;
}

} // namespace

bool readPath(String& path)
{
    JsonDoc doc;
    if (jsonParseFile(doc, FileName, keepEveryValue, nullptr) != JsonDoc::ResultOk)
        return false;
    const String* text = jsonGetString(PathKey, doc.root().asObject());
    if (!text)
        return false;
    path = *text;
    return true;
}

int storePath(const String& path)
{
    return saveJsonFile(FileName, [&path](JsonDoc& writer) {
        writer.beginObject();
        writer.writeKey(PathKey);
        writer.writeString(path.c_str());
        writer.endMember();
        writer.endObject();
        return writer.close();
    });
}

} // namespace slide_show_settings
