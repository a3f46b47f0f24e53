#include "lua/LuaFormRegistration.h"

#include "gui/FormFactory.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaConsoleForm.h"
#include "lua/LuaSelectForm.h"
#include "platform/String.h"

namespace {

Form* createAppForm(LuaAppFormRequest request)
{
    return new LuaAppForm(request.appId, request.formIndex,
                          request.title ? *request.title : String(), request.initArgument);
}

Form* createSelectList(LuaSelectbox* box)
{
    return box ? new LuaSelectForm(box) : nullptr;
}

} // namespace

void registerLuaForms()
{
    FormTable::add(form_key::LuaConsole, newForm<LuaConsoleForm>);
    FormTable::add(form_key::LuaAppScreen, createAppForm);
    FormTable::add(form_key::LuaSelect, createSelectList);
}
