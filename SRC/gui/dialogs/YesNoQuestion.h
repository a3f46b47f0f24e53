#pragma once

#include "platform/TextId.h"

#include <cstdint>
#include <optional>

class String;

// The message boxes every screen shows: the loop's message box
// (loopServices().createMessageBox, which tests substitute) pushed with the
// wait-for-release flag. Each returns when the box closes; when the stack has
// no room for the box, it is deleted and counts as No. The caller must not
// hold the model lock; the texts are borrowed for the time of the box.
// `headline` is the question or message; `detail` and `extra` the lines
// above it.

// What a question may have beyond its texts.
struct QuestionOptions
{
    // Counts as No after this time (0: never).
    int32_t timeoutMs = 0;
};

// A Yes/No question: true for Yes, false for No, Esc, the timeout or a
// close-all.
bool askYesNo(const String& headline, const String* detail = nullptr, const String* extra = nullptr,
              QuestionOptions options = {});
// The same with texts of the current language.
bool askYesNo(TextId headline, std::optional<TextId> detail = std::nullopt);

// A message with Ok alone, closed by Ok, Esc or after `timeoutMs` (0: never).
void showMessage(const String& headline, const String* detail, const String* extra,
                 int32_t timeoutMs = 0);
