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

// A label that evaluates its text through the owner's resolver.
class ResolvedLabel : public FormComponent
{
public:
    using Resolver = int32_t (*)(const char* name, void* owner); // planted: void-notification
    std::function<int32_t(const char* name)> resolveIdentifier;
    void* identifierContext = nullptr; // planted: void-notification
    const void* shown{};               // planted: void-notification
    void* owner;                       // planted: void-notification
    void* const scratch = heapMalloc(8, firmwarePool());
};
