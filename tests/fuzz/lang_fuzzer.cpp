// Loads arbitrary bytes as a language file lang.jsn, lists the languages
// (which reads each file's name entry) and reads every text. No text may
// be longer than a loaded text can be.
#include "FuzzFiles.h"

#include "platform/Locale.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Bytes of the longest text: every character may take four.
constexpr size_t LongestText = 4 * Locale::MaxTextChars;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzMakeFolder("Lang/xx");
    fuzzWriteFile("Lang/xx/lang.jsn", data, size);
    static const auto locale = std::make_unique<Locale>();
    locale->setLanguage("xx", false);
    locale->scanLanguages();
    for (int i = 0; i < Locale::TextCount; ++i) {
        const String& text = locale->text(static_cast<TextId>(i));
        if (std::strlen(text.c_str()) > LongestText &&
            std::strcmp(text.c_str(), Locale::builtinText(static_cast<TextId>(i))) != 0)
            std::abort();
    }
    locale->setLanguage("en", false);
    return 0;
}
