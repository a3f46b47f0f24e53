#pragma once

class String;

// The notice the model menu screens show: a MessageBoxForm pushed modally
// (wait for release); the caller must not hold the model lock. The texts are
// borrowed for the time of the box.

// An Ok box that closes by itself after `timeoutMs`.
void showNotice(const String* title, const String* text, int timeoutMs);
