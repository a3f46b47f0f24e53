#pragma once

class TrimForm : public Form
{
};

class TrimDetailForm : public TrimForm
{
};

class ConsoleForm : public Form
{
};

namespace gui {
class SwashForm final : public TrimForm
{
};
} // namespace gui

// A form behind another name.
using TrimDetail = TrimDetailForm;

// Named like a form, but none: it derives from no form.
struct PendingAppForm
{
};

// Builds the screen it is given: a form, as its declaration says.
template <typename Screen> std::unique_ptr<Form> buildScreen()
{
    return std::make_unique<Screen>(); // planted: form-new
}

// A template that makes no forms.
template <typename Item> Item* makeItem()
{
    return new Item();
}
