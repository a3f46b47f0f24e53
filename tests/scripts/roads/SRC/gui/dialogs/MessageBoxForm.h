#pragma once

// The box itself: a form, built by its factory only.
class MessageBoxForm : public Form
{
public:
    MessageBoxForm(const String* text, const String* title);
};
