/*
 * Turns a form's constructor into a plain function returning a heap-allocated Form.
 */
#pragma once

template <typename FormClass, typename... Argument> Form* newForm(Argument... argument)
{
    return new FormClass(argument...);
}
