#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"

#include <memory>
#include <type_traits>

// The factory of a key with that argument type: creates a new form, which the
// caller owns, or returns null.
template <typename Argument> struct FormFactoryOf
{
    using Type = std::unique_ptr<Form> (*)(Argument);
};
template <> struct FormFactoryOf<void>
{
    using Type = std::unique_ptr<Form> (*)();
};
template <typename Argument> using TypedFormFactory = typename FormFactoryOf<Argument>::Type;

// A factory without argument: what menu entries and links hold.
using FormFactory = TypedFormFactory<void>;

// The factory that makes the form class from the key's argument, or with
// its default constructor for a key without one:
// FormTable::add(form_key::SwashMix, newForm<SwashMixForm>).
template <typename FormClass, typename... Argument>
std::unique_ptr<Form> newForm(Argument... argument)
{
    return std::make_unique<FormClass>(argument...);
}

// The model an EditedModel or a request names: the running model for null.
Model& editedModel(Model* model);

// The factory of a form on a model, which takes it by reference
// (EditedModel keys).
template <typename FormClass> std::unique_ptr<Form> newFormOnModel(EditedModel model)
{
    return std::make_unique<FormClass>(editedModel(model));
}

// The factory of an editor of one item of a model's list, which takes the
// model by reference or by pointer (ModelItemRequest keys).
template <typename FormClass> std::unique_ptr<Form> newFormOnItem(ModelItemRequest item)
{
    Model& model = editedModel(item.model);
    if constexpr (std::is_constructible_v<FormClass, Model&, int>)
        return std::make_unique<FormClass>(model, item.index);
    else
        return std::make_unique<FormClass>(&model, item.index);
}

// The form table: factories by key (gui/FormKeys.h). The subsystems that own
// the screens register their entries at start-up; screens, menus and the
// loop create forms through it. Creating a key that nothing registered logs
// "Form not registered: <key>" and answers null. Key names are not copied:
// they must live as long as the table. Firmware thread only.
class FormTable
{
public:
    static constexpr int Capacity = 192;

    // Adds the entry, or replaces the factory of a key already present.
    // 0 when stored; 1 for a key that does not begin with ':', a null
    // factory, or a full table.
    template <typename Argument>
    static int add(const FormKey<Argument>& key, TypedFormFactory<Argument> factory)
    {
        return addEntry(
            {key.name, erase(factory), argumentTag<Argument>, &createDefault<Argument>});
    }

    // The factory registered under exactly this key (case matters) for this
    // argument type, or null.
    template <typename Argument>
    static TypedFormFactory<Argument> find(const FormKey<Argument>& key)
    {
        const Entry* entry = findEntry(key.name, argumentTag<Argument>);
        return entry ? reinterpret_cast<TypedFormFactory<Argument>>(entry->factory) : nullptr;
    }

    // The key's form, which the caller owns (ScreenManager::pushForm takes
    // it); null when the factory returns null or the key is not registered
    // (logged).
    static std::unique_ptr<Form> create(const FormKey<void>& key)
    {
        const Entry* entry = entryToCreate(key.name, argumentTag<void>);
        return entry ? reinterpret_cast<FormFactory>(entry->factory)() : nullptr;
    }
    template <typename Argument>
    static std::unique_ptr<Form> create(const FormKey<Argument>& key,
                                        std::type_identity_t<Argument> argument)
    {
        const Entry* entry = entryToCreate(key.name, argumentTag<Argument>);
        return entry ? reinterpret_cast<TypedFormFactory<Argument>>(entry->factory)(argument)
                     : nullptr;
    }
    // The key's form as menus open it: with a value-initialised argument.
    static std::unique_ptr<Form> createWithoutArgument(AnyFormKey key);

    static bool registered(AnyFormKey key);
    static int count();
    // Forgets every entry (for tests).
    static void clear();

private:
    using ErasedFactory = void (*)();
    using ArgumentTag = const void*;
    using DefaultCreate = std::unique_ptr<Form> (*)(ErasedFactory);

    struct Entry
    {
        const char* name;
        ErasedFactory factory;
        ArgumentTag argument;
        DefaultCreate createDefault;
    };

    // One address per argument type: an entry is called only with its own.
    template <typename Argument> static inline char argumentType = 0;
    template <typename Argument> static constexpr ArgumentTag argumentTag = &argumentType<Argument>;

    template <typename Factory> static ErasedFactory erase(Factory factory)
    {
        return reinterpret_cast<ErasedFactory>(factory);
    }
    template <typename Argument> static std::unique_ptr<Form> createDefault(ErasedFactory factory)
    {
        if constexpr (std::is_void_v<Argument>)
            return reinterpret_cast<FormFactory>(factory)();
        else
            return reinterpret_cast<TypedFormFactory<Argument>>(factory)(Argument{});
    }

    static int addEntry(const Entry& entry);
    // The entry of exactly this name, or null.
    static Entry* entryNamed(const char* name);
    // The entry of the name with this argument type, or null.
    static const Entry* findEntry(const char* name, ArgumentTag argument);
    // As findEntry, logging why there is none.
    static const Entry* entryToCreate(const char* name, ArgumentTag argument);

    static Entry entries_[Capacity];
    static int entryCount_;
};
