/*
 * Ties the model lock to an object's lifetime: construction settles held_, and the destructor
 * unlocks only when it is true.
 */
#include "model/record/ModelEdit.h"

#include "model/record/Model.h"
#include "platform/String.h"

#include <cstring>

ModelEdit::ModelEdit(Model& model) : model_(model), held_(true)
{
    Model::lock();
}

ModelEdit::ModelEdit(Model& model, IfFree) : model_(model), held_(Model::tryLock() != 0) {}

ModelEdit ModelEdit::tryBegin(Model& model)
{
    // Returned as a prvalue, so it is built in the caller's object: no copy is needed and the lock
    // is released once.
    return ModelEdit(model, IfFree::Tag);
}

ModelEdit::~ModelEdit()
{
    if (held_) {
        model_.unlock(changed_ ? 1 : 0);
    }
}

bool ModelEdit::set(String& field, const String& value)
{
    if (std::strcmp(field.c_str(), value.c_str()) == 0) {
        return false;
    }
    if (field.assign(value) != 0) {
        return false; // does not fit: the field is unchanged
    }
    markChanged();
    return true;
}
