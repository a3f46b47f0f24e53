#pragma once

#include <SDL.h>

#include <cstdint>

// A virtual controller that SDL lists like a real one. It holds its own
// reference on SDL's joystick subsystem, so it can be attached before any
// reader has started SDL.
class VirtualController
{
public:
    VirtualController(int axes, int buttons, int hats)
    {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return;
        initialised_ = true;
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        if (index_ >= 0)
            handle_ = SDL_JoystickOpen(index_);
    }
    ~VirtualController()
    {
        detach();
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool ok() const { return handle_ != nullptr; }
    void setAxis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(handle_, axis, value); }
    void setButton(int button, uint8_t value)
    {
        SDL_JoystickSetVirtualButton(handle_, button, value);
    }
    void detach()
    {
        if (!handle_)
            return;
        SDL_JoystickClose(handle_);
        handle_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

private:
    bool initialised_ = false;
    int index_ = -1;
    SDL_Joystick* handle_ = nullptr;
};
