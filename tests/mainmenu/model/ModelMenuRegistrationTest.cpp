/*
 * Checks that registerModelMenuForms() fills the form table: a screen is created by its key, and
 * dynamic_cast tells whether it has the expected class.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelMenuForm.h"
#include "mainmenu/model/ModelMenuRegistration.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/SelectModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"

#include <memory>

namespace {

using ModelMenuRegistrationTest = MainMenuFixture;

TEST_F(ModelMenuRegistrationTest, ScreensAreReachableByTheirKeys)
{
    registerModelMenuForms();
    // The arguments go with the key: SelectModel takes its caller, ServoAssign, BasicProps and
    // FuncAssign take a pointer, here null, and ModelMenu, NewModel and ControlsChanged take
    // nothing. dynamic_cast of a null pointer gives null, so a key that yields no form fails the
    // same check as one that yields another class.
    std::unique_ptr<Form> select(FormTable::create(form_key::SelectModel, SelectModelCaller::Menu));
    EXPECT_NE(dynamic_cast<SelectModelForm*>(select.get()), nullptr);
    std::unique_ptr<Form> servos(FormTable::create(form_key::ServoAssign, nullptr));
    EXPECT_NE(dynamic_cast<ServoAssignForm*>(servos.get()), nullptr);
    std::unique_ptr<Form> basics(FormTable::create(form_key::BasicProps, nullptr));
    EXPECT_NE(dynamic_cast<BasicPropsForm*>(basics.get()), nullptr);
    std::unique_ptr<Form> menu(FormTable::create(form_key::ModelMenu));
    EXPECT_NE(dynamic_cast<ModelMenuForm*>(menu.get()), nullptr);
    std::unique_ptr<Form> created(FormTable::create(form_key::NewModel));
    EXPECT_NE(dynamic_cast<NewModelForm*>(created.get()), nullptr);
    std::unique_ptr<Form> functions(FormTable::create(form_key::FuncAssign, nullptr));
    EXPECT_NE(dynamic_cast<FuncAssignForm*>(functions.get()), nullptr);
    std::unique_ptr<Form> warning(FormTable::create(form_key::ControlsChanged));
    EXPECT_NE(dynamic_cast<ControlsChangedForm*>(warning.get()), nullptr);
}

} // namespace
