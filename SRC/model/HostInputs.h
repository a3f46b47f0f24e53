#pragma once

// The firmware's view of the host window's control widgets. The host installs
// its window with setHostInputs(); until then every input reads 0, as the
// widgets do not exist yet.

// Raw positions of the window's sliders and switch widgets.
class HostInputs
{
public:
    // Inputs 0..7: the stick and lever sliders, 8..17: switches Sa..Sj,
    // 18 and 19: the Sk and Sl sliders.
    static constexpr int InputCount = 20;

    virtual ~HostInputs() = default;
    // Raw position of the widget behind the input; 0 for any other index.
    // Called on the firmware thread without a lock.
    virtual int inputValue(int index) = 0;
};

namespace host_inputs_detail {
inline HostInputs*& installed()
{
    static HostInputs* inputs = nullptr;
    return inputs;
}
} // namespace host_inputs_detail

// Installs the window whose widgets are read (null: none). It must outlive
// its use.
inline void setHostInputs(HostInputs* inputs)
{
    host_inputs_detail::installed() = inputs;
}

inline HostInputs* hostInputs()
{
    return host_inputs_detail::installed();
}

// Raw position of input `index`; 0 while no window is installed.
inline int hostInputValue(int index)
{
    HostInputs* inputs = hostInputs();
    return inputs ? inputs->inputValue(index) : 0;
}
