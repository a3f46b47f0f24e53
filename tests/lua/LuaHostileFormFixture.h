#pragma once

#include "LuaFormTestSupport.h"
#include "LuaHostileAppFixture.h"

#include <memory>

namespace hostile_apps {

// The hostile application and its victim on the display and loop harness,
// so that their forms can be shown and their print functions called.
class LuaHostileFormFixture : public LuaHostileAppFixture
{
protected:
    void SetUp() override
    {
        LuaHostileAppFixture::SetUp();
        checkHeapReturned = false; // the fonts live on the heap
        startFormScreen(display, harness);
    }
    void TearDown() override
    {
        harness.reset();
        display.reset();
        LuaHostileAppFixture::TearDown();
    }

    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};

} // namespace hostile_apps
