/*
 * Converts between the JSON list on disk and entries in memory. Reading takes in the whole file,
 * parses it and records in the result's flags how far it got. Writing builds the document,
 * collects its text in a byte array and hands that to writeWholeFile(), so a failure while
 * building leaves the file at the path untouched.
 */
#include "tools/LanguageFile.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "tools/ToolFiles.h"

#include <QFile>

namespace {

// JsonDoc::WriteFn collecting the text in a QByteArray.
int appendToBytes(const char* buffer, int16_t count, bool, bool, void* bytes)
{
    static_cast<QByteArray*>(bytes)->append(buffer, count);
    return 0;
}

// Longest text the firmware's JSON reader takes as one string.
constexpr int MaxTextBytes = JsonDoc::TokenCapacity - 1;

} // namespace

LanguageFileContent readLanguageFile(const QString& path)
{
    LanguageFileContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray bytes = file.readAll();
    // The source gets a pointer into bytes, so bytes must stay alive and unchanged until the parse
    // ends.
    JsonMemorySource source{bytes.constData(), size_t(bytes.size()), 0};
    JsonDoc doc;
    if (doc.parse(jsonMemorySource, nullptr, &source, nullptr) != JsonDoc::ResultOk)
        return content;
    // Set in steps, so that a caller can tell an unreadable file from one whose root is not a
    // list.
    content.parsed = true;
    JsonArray* list = doc.root().asArray();
    if (!list)
        return content;
    content.isList = true;
    for (int i = 0; i < list->count(); ++i) {
        LanguageFileContent::Element element;
        JsonObject* object = jsonArrayObject(i, list);
        const int32_t* id = jsonGetInt("id", object);
        const String* text = jsonGetString("text", object);
        if (id && *id >= 1 && text) {
            element.usable = true;
            element.entry = {*id, QString::fromUtf8(text->c_str())};
        }
        // Unusable elements are appended too, so an index in elements is also the position in the
        // JSON list.
        content.elements.append(element);
    }
    return content;
}

QString writeLanguageFile(const QString& path, const QList<LanguageEntry>& entries)
{
    JsonDoc doc;
    doc.root().setArray();
    JsonArray* list = doc.root().asArray();
    for (const LanguageEntry& entry : entries) {
        const QByteArray text = entry.text.toUtf8();
        // Counts UTF-8 bytes, not characters: a text of 10 letters 'é' counts 20.
        if (text.size() > MaxTextBytes)
            return QString("The text of id %1 is longer than %2 bytes.")
                .arg(entry.id)
                .arg(MaxTextBytes);
        JsonValue* element = jsonAddElement(list);
        if (!element || element->setObject() != 0)
            return "Out of memory.";
        JsonValue* id = jsonAddMember(element->asObject(), "id");
        JsonValue* value = jsonAddMember(element->asObject(), "text");
        if (!id || !value || id->setInt(entry.id) != 0 || value->setString(text.constData()) != 0)
            return "Out of memory.";
    }
    QByteArray bytes;
    if (doc.writeDocument(appendToBytes, &bytes) != JsonDoc::ResultOk)
        return "The file could not be written.";
    return writeWholeFile(path, bytes);
}
