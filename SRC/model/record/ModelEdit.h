#pragma once

#include <type_traits>

class Model;
class String;

// One edit of a model under the model lock, for one scope.
//
// The constructor takes Model::lock(); the destructor calls unlock() on the
// edited model with 1 when the edit recorded a change (markChanged() or a
// set() that changed its field), else with 0, so a model that only was read
// keeps its modified byte. Fields written directly through model() count
// only when markChanged() is called too; a change that must not make the
// model's file be rewritten is written without marking.
//
// Edits never nest and are never handed on: the scope that takes an edit
// releases it (a helper that works inside the caller's edit takes the
// ModelEdit& as its parameter). Nothing that takes an edit itself (a widget
// notification bound to the model, a pushed form) runs while one is held.
// The model an edit releases is the one it was given: a screen that copies
// the running model into a temporary one edits the copy.
//
// tryBegin() is for a routine that may run inside another routine's edit: it
// holds the lock only when the lock was free, and isHeld() tells; an edit
// that does not hold it releases nothing.
//
// Firmware thread only; not copyable.
class ModelEdit
{
public:
    // Takes the lock, which must be free.
    explicit ModelEdit(Model& model);
    // An edit holding the lock only when it was free.
    static ModelEdit tryBegin(Model& model);
    // Releases the lock with the recorded change, when this edit holds it.
    ~ModelEdit();

    ModelEdit(const ModelEdit&) = delete;
    ModelEdit& operator=(const ModelEdit&) = delete;

    bool isHeld() const { return held_; }
    Model& model() const { return model_; }

    // Records a change: the release marks the model modified.
    void markChanged() { changed_ = true; }
    bool changed() const { return changed_; }

    // Stores `value` into `field` (a number, converted to the field's type)
    // and records a change, both only when they differ. True when the field
    // changed.
    template <typename Field, typename Value>
    requires std::is_arithmetic_v<Field> || std::is_enum_v<Field>
    bool set(Field& field, const Value& value)
    {
        const Field stored = static_cast<Field>(value);
        if (field == stored) {
            return false;
        }
        field = stored;
        markChanged();
        return true;
    }
    // The same for a text, compared byte by byte; a text that does not fit
    // leaves the field and records nothing.
    bool set(String& field, const String& value);

private:
    enum class IfFree
    {
        Tag
    };
    ModelEdit(Model& model, IfFree);

    Model& model_;
    bool held_;
    bool changed_ = false;
};
