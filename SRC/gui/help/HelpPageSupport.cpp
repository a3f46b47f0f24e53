/*
 * Resolves the reference of a link or picture against its page's folder and hands out the master
 * style sheet. PathBuilder joins folder and reference into one normalised path, and confinePath
 * then has the last word on the result.
 */
#include "gui/help/HelpPageSupport.h"

#include "gui/help/HelpMasterStyle.h"

#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <cstring>

namespace {

// Builds a normalised relative path component by component.
class PathBuilder
{
public:
    // Adds the components of [text, end), separated by '/'.
    void addComponents(const char* text, const char* end)
    {
        while (text < end && !failed_) {
            const char* slash = text;
            while (slash < end && *slash != '/')
                ++slash;
            addComponent(text, static_cast<size_t>(slash - text));
            text = slash + 1;
        }
    }

    bool failed() const { return failed_; }
    bool isEmpty() const { return length_ == 0; }
    const char* text()
    {
        text_[length_] = '\0';
        return text_;
    }

private:
    void addComponent(const char* component, size_t size)
    {
        if (size == 0 || (size == 1 && component[0] == '.'))
            return;
        if (size == 2 && component[0] == '.' && component[1] == '.') {
            // A ".." with nothing left to remove fails the whole path instead of being ignored,
            // and the failure stays set.
            if (length_ == 0) {
                failed_ = true;
                return;
            }
            while (length_ > 0 && text_[length_ - 1] != '/')
                --length_;
            if (length_ > 0)
                --length_;
            return;
        }
        // Counts a separator even for the first component, so the terminator always has room.
        if (length_ + 1 + size > MaxLength) {
            failed_ = true;
            return;
        }
        if (length_ > 0)
            text_[length_++] = '/';
        std::memcpy(text_ + length_, component, size);
        length_ += size;
    }

    static constexpr size_t MaxLength = 2 * String::MaxCapacity;
    char text_[MaxLength + 1];
    size_t length_ = 0;
    bool failed_ = false;
};

} // namespace

int resolvePageReference(const char* folder, const char* reference, String* out)
{
    if (!reference || !out)
        return ResultOpenFailed;
    // Cuts off fragment and query: "a.htm#x" becomes "a.htm", while "#x" alone leaves nothing and
    // is refused.
    const char* end = reference + std::strcspn(reference, "#?");
    if (end == reference)
        return ResultOpenFailed;
    PathBuilder path;
    // A leading '/' skips the folder. Otherwise "Help/en/rxset" with "../intro/kvkw.htm" gives
    // "Help/en/intro/kvkw.htm".
    if (reference[0] != '/' && folder)
        path.addComponents(folder, folder + std::strlen(folder));
    path.addComponents(reference, end);
    if (path.failed() || path.isEmpty())
        return ResultOpenFailed;
    return confinePath("", path.text(), out);
}

const char* helpMasterStyleSheet()
{
    return HelpMasterStyleSheet;
}
