#pragma once

#include "gui/Form.h"

// The User Applications screen: the Lua applications of the running model,
// opened from the Applications menu.
class UserAppsForm : public Form
{
public:
    UserAppsForm();
};
