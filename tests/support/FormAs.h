#pragma once

#include "gui/Form.h"

#include <memory>

// The form as its own type, still owned: null (the form deleted) when it is
// null or of another type.
template <typename FormType> std::unique_ptr<FormType> formAs(std::unique_ptr<Form> form)
{
    auto* typed = dynamic_cast<FormType*>(form.get());
    if (typed)
        form.release(); // owned by the result
    return std::unique_ptr<FormType>(typed);
}
