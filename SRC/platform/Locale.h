#pragma once

// The firmware's language table: every user-interface text is addressed by
// its TextId (platform/TextId.h, generated from the built-in English table),
// which is its number. The table starts as the built-in English texts and is
// overwritten entry by entry from "./Lang/<code>/lang.jsn", a JSON array of objects
// {"id": number + 1, "text": "..."} (at most 50 characters each); missing
// ids keep the English text. It also lists the languages found under ./Lang
// and holds the number-announcement tables of the voice language.
//
// Used on the firmware thread only.

#include "platform/NumberVoiceTables.h"
#include "platform/String.h"
#include "platform/TextId.h"
#include "platform/Vector.h"

#include <cstdint>

// Slot of a language code: up to three bytes (a folder name under ./Lang,
// such as "en" or "zh") and a terminator.
struct LanguageCode
{
    char code[4];
};
static_assert(sizeof(LanguageCode) == 4);

class Locale
{
public:
    static constexpr int TextCount = TextIdCount;
    static constexpr uint16_t MaxLanguages = 10;
    static constexpr int CodeMax = 3;          // bytes of a language code
    static constexpr int TextPoolSize = 18432; // bytes for loaded texts, terminators included
    static constexpr int MaxTextChars = 50;    // UTF-8 characters of a loaded text
    static constexpr int MaxLanguageNameBytes = 15;

    // Every entry attached to its built-in English text; no language listed.
    Locale();
    ~Locale();
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

    // --- Texts ---
    // The text `id` in the current language: appLocale().text(TextId::Ok).
    // An id past the table (textIdFromNumber of a bad number) gives text 0
    // and sets the texts vector's out-of-range flag.
    const String& text(TextId id);
    // The built-in English text (text 0 for an id past the table).
    static const char* builtinText(TextId id);
    // Copies a text into the pool and attaches entry `number` to the copy:
    // 0 when stored or ignored (number outside 0..759), 1 when the pool
    // cannot hold it. The language-file loader's entry point.
    int storeText(int number, const char* text);
    // The texts vector (its flags record out-of-range requests).
    const Vector<String>& texts() const { return texts_; }
    // Option list of on/off choices: option 0 is TextId::No, option 1
    // TextId::Yes; follows language changes.
    const String* const* yesNoOptions() const { return yesNo_; }

    // --- Languages ---
    // Loads the language with the given code: all texts back to English,
    // then the entries of "./Lang/<code>/lang.jsn". A code whose first two
    // bytes are not letters, or that would leave ./Lang, loads "en". Returns
    // 0, or 5 when the file cannot be read or parsed: entries parsed before
    // the failure stay, the rest are English, and the voice tables are left
    // as they were. After a good load the voice tables are loaded from
    // "./Voice/<code>/numbers.jsn"; their result (voiceTablesResult) does not
    // change this result. withVoice has no effect.
    int setLanguage(const char* code, bool withVoice);
    // Result of the last numbers.jsn load done by setLanguage; 5 before any.
    int voiceTablesResult() const { return voiceTablesResult_; }

    // Rebuilds the language lists from the folders of ./Lang in name order,
    // ignoring case: the first 10 folders whose names fit a code slot (longer
    // names are skipped). A folder's display name is the "text" of the id 1
    // entry of its lang.jsn (at most 15 bytes), else the folder name.
    // Returns the name list.
    const Vector<String*>& scanLanguages();
    const Vector<String*>& languageNames() const { return names_; }
    int languageCount() const { return codes_.count(); }
    // Code of listed language `index`; null outside 0..count-1.
    const char* codeAt(int index) const;
    // Index of the listed language with exactly this code; -1 when absent,
    // null, or nothing is listed.
    int findLanguageCode(const char* code) const;
    // True when selectedIndex (the settings' selected language) is the index
    // of the listed language "zh" (respectively "jp").
    bool isChinese(int selectedIndex) const;
    bool isJapanese(int selectedIndex) const;

    // Number-announcement tables of the voice language.
    NumberVoiceTables numberVoiceTables;
    // Set by the configuration screen after it re-applied the model, cleared
    // by the home screen when it rebuilds; not used here.
    uint8_t modelSwitched = 0;

private:
    void attachBuiltinTexts();
    void clearLanguages();
    void appendLanguage(const char* code, const char* name);
    bool isListed(const char* code, int selectedIndex) const;

    Vector<String> texts_;
    Vector<LanguageCode> codes_;
    Vector<String*> names_; // owned, parallel to codes_
    uint16_t poolPosition_ = 0;
    int voiceTablesResult_;
    const String* yesNo_[2];
    char pool_[TextPoolSize];
};

// The one global language object.
Locale& appLocale();
