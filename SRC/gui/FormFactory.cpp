#include "gui/FormFactory.h"

#include <cstring>

namespace {

struct Entry
{
    const char* key;
    FormFactory factory;
};

Entry entries[FormTable::Capacity];
int entryCount = 0;

Entry* findEntry(const char* key)
{
    if (!key)
        return nullptr;
    for (int i = 0; i < entryCount; ++i)
        if (std::strcmp(entries[i].key, key) == 0)
            return &entries[i];
    return nullptr;
}

} // namespace

int FormTable::add(const char* key, FormFactory factory)
{
    if (!key || key[0] != ':' || !factory)
        return 1;
    if (Entry* entry = findEntry(key)) {
        entry->factory = factory;
        return 0;
    }
    if (entryCount == Capacity)
        return 1;
    entries[entryCount++] = {key, factory};
    return 0;
}

FormFactory FormTable::find(const char* key)
{
    const Entry* entry = findEntry(key);
    return entry ? entry->factory : nullptr;
}

Form* FormTable::create(const char* key, void* argument)
{
    const FormFactory factory = find(key);
    return factory ? factory(argument) : nullptr;
}

int FormTable::count()
{
    return entryCount;
}

void FormTable::clear()
{
    entryCount = 0;
}
