#pragma once

#include <functional>

class Clickbox : public FormComponent
{
public:
    using PressFunction = void (*)(void* context); // planted: void-notification
    std::function<void()> notifyHandler;
    void* notifyContext = nullptr; // planted: void-notification
    static constexpr int PointerSize = sizeof(void*);
};
