/*
 * Parses a JSON text held in memory and copies out its top-level "version" string, with the result
 * cleared first so that a failed read leaves no old version behind.
 */
#include "host/ConfigFileVersion.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/JsonValue.h"

bool readConfigFileVersion(const char* text, size_t size, std::string* version)
{
    version->clear();
    JsonMemorySource source{text, size};
    JsonDoc document;
    if (document.parse(jsonMemorySource, nullptr, &source, nullptr) != JsonDoc::ResultOk)
        return false;
    JsonObject* settings = document.root().asObject();
    if (!settings)
        return false;
    if (const String* member = jsonGetString("version", settings))
        *version = member->c_str();
    return true;
}
