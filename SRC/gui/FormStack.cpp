/*
 * Holds owning raw pointers, so removal and destruction both go through deleteTop(), newest form
 * first.
 */
#include "gui/FormStack.h"

#include "gui/Form.h"

FormStack::FormStack(uint16_t maximum) : forms_(maximum) {}

FormStack::~FormStack()
{
    clear();
}

int FormStack::push(std::unique_ptr<Form> form)
{
    // On failure the unique_ptr still owns the form and deletes it on return.
    if (forms_.append(form.get()) != 0)
        return 1;
    form.release(); // the stack owns it now
    return 0;
}

void FormStack::deleteTop()
{
    if (forms_.isEmpty())
        return;
    const uint16_t last = forms_.count() - 1;
    Form* form = forms_[last];
    // Unlinked first, so the form's destructor cannot find it on the stack.
    forms_.removeAt(last);
    delete form;
}

void FormStack::clear()
{
    while (!forms_.isEmpty())
        deleteTop();
}

Form* FormStack::top() const
{
    return forms_.isEmpty() ? nullptr : forms_[forms_.count() - 1];
}

Form* FormStack::at(int index) const
{
    return index >= 0 && index < forms_.count() ? forms_[static_cast<uint16_t>(index)] : nullptr;
}
