#pragma once

#include "platform/Vector.h"

#include <cstdint>
#include <memory>

class Form;

// The open forms, bottom first. The stack owns its forms: it deletes the ones
// it removes and those left at destruction.
class FormStack
{
public:
    // `maximum` forms at most (0 = no limit); storage grows by 8.
    explicit FormStack(uint16_t maximum = 0);
    ~FormStack();
    FormStack(const FormStack&) = delete;
    FormStack& operator=(const FormStack&) = delete;

    // Appends the form: 0, or 1 when the stack cannot grow (the form is then
    // deleted).
    int push(std::unique_ptr<Form> form);
    // Deletes the top form and removes it; nothing when empty.
    void deleteTop();
    // Deletes every form.
    void clear();

    int count() const { return forms_.count(); }
    bool isEmpty() const { return forms_.isEmpty(); }
    // The top form, or null when empty.
    Form* top() const;
    // Form `index` from the bottom, or null outside 0..count-1.
    Form* at(int index) const;

private:
    Vector<Form*> forms_;
};
