#include "mainmenu/system/SystemMenuRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/system/ModelLockForm.h"

namespace {

// The argument points to the pad's 8-bit mode; none means another screen.
Form* createModelLock(void* argument)
{
    const uint8_t mode =
        argument ? *static_cast<const uint8_t*>(argument) : ModelLockForm::ModeOther;
    return new ModelLockForm(mode);
}

} // namespace

void registerSystemMenuForms()
{
    FormTable::add(":modelLock", createModelLock);
}
