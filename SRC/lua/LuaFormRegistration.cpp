#include "lua/LuaFormRegistration.h"

#include "gui/FormFactory.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaConsoleForm.h"
#include "lua/LuaSelectForm.h"
#include "platform/String.h"

namespace {

std::unique_ptr<Form> createAppForm(LuaAppFormRequest request)
{
    return std::make_unique<LuaAppForm>(request.appId, request.formIndex,
                                        request.title ? *request.title : String(),
                                        request.initArgument);
}

std::unique_ptr<Form> createSelectList(LuaSelectbox* box)
{
    if (!box)
        return nullptr;
    return std::make_unique<LuaSelectForm>(box);
}

} // namespace

void registerLuaForms()
{
    FormTable::add(form_key::LuaConsole, newForm<LuaConsoleForm>);
    FormTable::add(form_key::LuaAppScreen, createAppForm);
    FormTable::add(form_key::LuaSelect, createSelectList);
}
