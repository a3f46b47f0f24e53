#pragma once

class String;

// The message boxes the model menu screens ask with. Each pushes a
// MessageBoxForm modally (wait for release); the caller must not hold the
// model lock. The texts are borrowed for the time of the box.

// A Yes/No question: true for Yes.
bool askYesNo(const String* title, const String* text);
// An Ok box that closes by itself after `timeoutMs`.
void showNotice(const String* title, const String* text, int timeoutMs);
