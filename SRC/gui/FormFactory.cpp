/*
 * Keeps the table that maps form keys to factories of differing signatures. Factories are stored
 * type-erased beside a tag for their argument type, and typed lookups compare that tag before the
 * pointer is cast back and called. Entries fill a fixed array from the front and are found by a
 * linear search on the name.
 */
#include "gui/FormFactory.h"

#include "model/system/Config.h"

#include <QDebug>

#include <cstring>

FormTable::Entry FormTable::entries_[FormTable::Capacity];
int FormTable::entryCount_ = 0;

namespace {

void logNotRegistered(const char* name)
{
    qDebug("Form not registered: %s", name ? name : "(no key)");
}

} // namespace

Model& editedModel(Model* model)
{
    return model ? *model : appConfig().model;
}

int FormTable::addEntry(const Entry& entry)
{
    if (!entry.name || entry.name[0] != ':' || !entry.factory)
        return 1;
    // Looked up before the capacity check, so a known key can be replaced even in a full table.
    // The argument type is replaced along with the factory.
    if (Entry* present = entryNamed(entry.name)) {
        *present = entry;
        return 0;
    }
    if (entryCount_ == Capacity)
        return 1;
    entries_[entryCount_++] = entry;
    return 0;
}

FormTable::Entry* FormTable::entryNamed(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < entryCount_; ++i)
        if (std::strcmp(entries_[i].name, name) == 0)
            return &entries_[i];
    return nullptr;
}

const FormTable::Entry* FormTable::findEntry(const char* name, ArgumentTag argument)
{
    const Entry* entry = entryNamed(name);
    return entry && entry->argument == argument ? entry : nullptr;
}

const FormTable::Entry* FormTable::entryToCreate(const char* name, ArgumentTag argument)
{
    const Entry* entry = entryNamed(name);
    if (!entry) {
        logNotRegistered(name);
        return nullptr;
    }
    if (entry->argument != argument) {
        qDebug("Form registered with another argument type: %s", name);
        return nullptr;
    }
    return entry;
}

std::unique_ptr<Form> FormTable::createWithoutArgument(AnyFormKey key)
{
    const Entry* entry = entryNamed(key.name());
    if (!entry) {
        logNotRegistered(key.name());
        return nullptr;
    }
    // Needs no tag check: createDefault was instantiated for the entry's own argument type and
    // casts the factory back to it.
    return entry->createDefault(entry->factory);
}

bool FormTable::registered(AnyFormKey key)
{
    return entryNamed(key.name()) != nullptr;
}

int FormTable::count()
{
    return entryCount_;
}

void FormTable::clear()
{
    // Old entries stay in the array, but searches stop at entryCount_ and later additions
    // overwrite them.
    entryCount_ = 0;
}
