#pragma once

class Form;
class String;

// The keyboard for the user-interface language, not yet shown: the pinyin
// keyboard for Chinese, the kana keyboard for Japanese, the Latin keyboard
// otherwise. The arguments are those of KeyboardForm (noAccents has no
// effect on the kana and pinyin keyboards).
Form* createTextKeyboard(String* target, int maxLength, bool noAccents, bool countBytes);

// Shows that keyboard modally (wait-for-release set) on `target` and answers
// whether the user accepted a text (the keyboard's result was 1).
bool editTextWithKeyboard(String* target, int maxLength, bool noAccents, bool countBytes);
