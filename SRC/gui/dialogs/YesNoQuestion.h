#pragma once

#include "platform/TextId.h"

#include <optional>

class String;

// The Yes/No question every screen asks: the loop's message box
// (loopServices().createMessageBox, which tests substitute) pushed with the
// wait-for-release flag. Returns when the box closes: true for Yes, false for
// No, Esc, a close-all, or when the stack had no room for the box (it is then
// deleted). The caller must not hold the model lock; the texts are borrowed
// for the time of the box.

// `headline` is the question; `detail` and `extra` the lines above it.
bool askYesNo(const String& headline, const String* detail = nullptr,
              const String* extra = nullptr);
// The same with texts of the current language.
bool askYesNo(TextId headline, std::optional<TextId> detail = std::nullopt);
