#include "platform/Locale.h"

#include "platform/BuiltinTexts.h"
#include "platform/FileLayer.h"
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <strings.h>

namespace {

constexpr const char* LangFolder = "./Lang";
constexpr const char* LangFileName = "/lang.jsn";
constexpr const char* DefaultCode = "en";

// Results of the language-file callbacks that end a parse.
constexpr int PoolFull = 2;
constexpr int NameUnusable = 4;
constexpr int NameFound = 6;

bool isAsciiLetter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// "./Lang/<code>/lang.jsn"; 1 when the code would leave ./Lang or the path
// does not fit.
// The names of the folders of ./Lang that are not hidden, in name order
// ignoring case.
std::vector<std::string> languageFolders()
{
    std::vector<std::string> names;
    DirHandle folder = nullptr;
    if (dirOpen(LangFolder, &folder) != ResultOk) {
        return names;
    }
    FileInfo info;
    while (dirRead(LangFolder, &folder, &info) == ResultOk && !info.name.isEmpty()) {
        if ((info.attributes & FileAttributeFolder) && info.name.c_str()[0] != '.') {
            names.emplace_back(info.name.c_str());
        }
    }
    dirClose(&folder);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = strcasecmp(a.c_str(), b.c_str());
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

int langFilePath(const char* code, String* path)
{
    if (confinePath(LangFolder, code, path) != 0) {
        return 1;
    }
    return path->append(LangFileName);
}

// Object members of a language-file entry; null members are absent or of
// another type.
struct LangEntry
{
    explicit LangEntry(JsonObject* object)
        : id(jsonGetInt("id", object)), text(jsonGetString("text", object))
    {
    }
    const int32_t* id;
    const String* text;
};

// lang.jsn callback of setLanguage: stores every valid entry as text id - 1;
// keeps only non-objects (so the root array stays, empty).
bool onLangValue(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object) {
        return true;
    }
    const LangEntry entry(object);
    if (entry.id && *entry.id >= 1 && entry.text &&
        entry.text->utf8Length() <= Locale::MaxTextChars &&
        static_cast<Locale*>(target)->storeText(*entry.id - 1, entry.text->c_str()) != 0) {
        *result = PoolFull;
    }
    return false;
}

// lang.jsn callback of the language scan: looks only for the id 1 entry and
// copies its text (the language's own name) into the target String.
bool onLanguageName(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object) {
        return true;
    }
    const LangEntry entry(object);
    if (!entry.id || *entry.id != 1) {
        return false;
    }
    if (!entry.text || entry.text->length() > Locale::MaxLanguageNameBytes ||
        static_cast<String*>(target)->assign(*entry.text) != 0) {
        *result = NameUnusable;
    } else {
        *result = NameFound;
    }
    return false;
}

} // namespace

Locale::Locale()
    : texts_(TextCount, true), codes_(MaxLanguages, true), names_(MaxLanguages, true),
      voiceTablesResult_(ResultOpenFailed)
{
    for (int i = 0; i < TextCount; ++i) {
        String entry;
        entry.attach(BuiltinTexts[i], true);
        texts_.append(std::move(entry));
    }
    const bool complete = texts_.count() == TextCount;
    yesNo_[0] = complete ? &text(TextId::No) : nullptr;
    yesNo_[1] = complete ? &text(TextId::Yes) : nullptr;
}

Locale::~Locale()
{
    clearLanguages();
}

const String& Locale::text(TextId id)
{
    const int number = textNumber(id);
    if (number < texts_.count()) {
        return texts_[static_cast<uint16_t>(number)];
    }
    // Marks the request as out of range; the fixed vector does not grow.
    texts_.at(texts_.count());
    if (texts_.isEmpty()) {
        static const String none;
        return none;
    }
    return texts_[0];
}

const char* Locale::builtinText(TextId id)
{
    const int number = textNumber(id);
    return BuiltinTexts[number < TextCount ? number : 0];
}

int Locale::storeText(int number, const char* text)
{
    if (number < 0 || number >= texts_.count()) {
        return 0;
    }
    const size_t size = std::strlen(text ? text : "") + 1;
    if (size > String::MaxCapacity || poolPosition_ + size > TextPoolSize) {
        return 1;
    }
    char* copy = pool_ + poolPosition_;
    std::memcpy(copy, text ? text : "", size);
    poolPosition_ = static_cast<uint16_t>(poolPosition_ + size);
    texts_[static_cast<uint16_t>(number)].attach(copy, false);
    return 0;
}

void Locale::attachBuiltinTexts()
{
    for (uint16_t i = 0; i < texts_.count(); ++i) {
        texts_[i].attach(BuiltinTexts[i], false);
    }
    poolPosition_ = 0;
}

int Locale::setLanguage(const char* code, bool /*withVoice*/)
{
    String path;
    const bool usable =
        code && isAsciiLetter(code[0]) && isAsciiLetter(code[1]) && langFilePath(code, &path) == 0;
    if (!usable) {
        code = DefaultCode;
        path.clear();
        langFilePath(code, &path);
    }
    attachBuiltinTexts();
    JsonDoc doc;
    if (doc.parse(jsonFileSource, onLangValue, const_cast<char*>(path.c_str()), this) != 0) {
        return ResultOpenFailed;
    }
    voiceTablesResult_ = loadNumbersJsn(&numberVoiceTables, code);
    return ResultOk;
}

void Locale::clearLanguages()
{
    for (String* name : names_) {
        delete name;
    }
    names_.clear();
    codes_.clear();
}

void Locale::appendLanguage(const char* code, const char* name)
{
    String* copy = new (std::nothrow) String(name);
    if (!copy || names_.append(copy) != 0) {
        delete copy;
        return;
    }
    LanguageCode slot{};
    strCopyN(slot.code, code, CodeMax);
    if (codes_.append(slot) != 0) {
        names_.removeAt(names_.count() - 1);
        delete copy;
    }
}

const Vector<String*>& Locale::scanLanguages()
{
    clearLanguages();
    for (const std::string& code : languageFolders()) {
        if (codes_.count() >= MaxLanguages) {
            break;
        }
        String path;
        if (code.size() > static_cast<size_t>(CodeMax) || langFilePath(code.c_str(), &path) != 0) {
            continue; // does not fit a code slot
        }
        String name;
        JsonDoc doc;
        const bool named = doc.parse(jsonFileSource, onLanguageName,
                                     const_cast<char*>(path.c_str()), &name) == NameFound;
        appendLanguage(code.c_str(), named ? name.c_str() : code.c_str());
    }
    return names_;
}

const char* Locale::codeAt(int index) const
{
    if (index < 0 || index >= codes_.count()) {
        return nullptr;
    }
    return codes_[static_cast<uint16_t>(index)].code;
}

int Locale::findLanguageCode(const char* code) const
{
    if (!code) {
        return -1;
    }
    for (uint16_t i = 0; i < codes_.count(); ++i) {
        if (std::strcmp(codes_[i].code, code) == 0) {
            return i;
        }
    }
    return -1;
}

bool Locale::isListed(const char* code, int selectedIndex) const
{
    // Folder names are unique, so the selected slot is the only one that can
    // hold the code (asked for every text drawn: no search).
    const char* selected = codeAt(selectedIndex);
    return selected && std::strcmp(selected, code) == 0;
}

bool Locale::isChinese(int selectedIndex) const
{
    return isListed("zh", selectedIndex);
}

bool Locale::isJapanese(int selectedIndex) const
{
    return isListed("jp", selectedIndex);
}

Locale& appLocale()
{
    static Locale locale;
    return locale;
}
