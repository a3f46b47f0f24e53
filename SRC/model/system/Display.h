#pragma once

// The firmware's display object. The desktop window creates one and hands
// it to the firmware thread; it holds no data.
class Display
{
public:
    Display() {}
};
