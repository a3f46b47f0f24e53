#pragma once

class String;

// Shows the keyboard of the user-interface language (form_key::TextKeyboard:
// pinyin for Chinese, kana for Japanese, Latin otherwise) modally
// (wait-for-release set) on `target` and answers whether the user accepted a
// text (the keyboard's result was 1). The arguments are those of
// KeyboardForm (noAccents has no effect on the kana and pinyin keyboards).
bool editTextWithKeyboard(String* target, int maxLength, bool noAccents, bool countBytes);
