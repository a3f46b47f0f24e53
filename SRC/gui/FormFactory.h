#pragma once

#include <cstdint>

class Form;

// Creates a new form (with `new`) or returns null; the argument is a screen's
// own (the menus pass null). Menu entries and links hold such factories.
using FormFactory = Form* (*)(void* argument);

// The form table: factories by name, keys beginning with ':' (":servoSetup",
// ":config"). The subsystems that own the screens register their entries at
// start-up; menus and the user menu look them up. Keys are not copied: they
// must live as long as the table (string literals). Firmware thread only.
class FormTable
{
public:
    static constexpr int Capacity = 96;

    // Adds the entry, or replaces the factory of a key already present.
    // 0 when stored; 1 for a key that does not begin with ':', a null
    // factory, or a full table.
    static int add(const char* key, FormFactory factory);
    // The factory registered under exactly this key (case matters), or null.
    static FormFactory find(const char* key);
    // The form of the key's factory with the argument; null when the key is
    // unknown or the factory returns null.
    static Form* create(const char* key, void* argument);
    static int count();
    // Forgets every entry (for tests).
    static void clear();
};
