/*
 * Connects application forms with the rest of the firmware: it adds their menu entries, opens
 * them, and calls their Lua functions. A form is named by application identifier and form index,
 * which findAppFormSlot resolves to a slot holding the function references. Init, key and close go
 * through callAppFunction, while print and change functions use callInFrame with argument pushers
 * of their own. The open form is kept in openLuaForm, which LuaAppForm sets and clears and the
 * change callbacks read.
 */
#include "lua/LuaAppForms.h"

#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"
#include "gui/SystemServices.h"
#include "gui/widgets/Buttonbox.h"
#include "lua/AppFormLink.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaCanvas.h"
#include "lua/LuaFormProps.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaSystemRegistrations.h"
#include "platform/Locale.h"

#include "lua.hpp"

namespace {

using namespace lua_runtime;

constexpr int32_t MainMenuLayeredIcon = 5;
constexpr int32_t LuaUnitsScale = 3200;
constexpr int32_t PixelsScale = 4600;
constexpr int32_t PixelsRounding = 2300;

// Not owned: LuaAppForm registers itself and withdraws the pointer on destruction or when it gives
// way to the console.
LuaAppForm* openLuaForm = nullptr;
// Set while a change function runs, so that a control changed by that function does not start
// another one.
bool itemCallbackGuard = false;

int32_t pixelsToLuaUnits(int32_t pixels)
{
    // Adding half the divisor rounds to the nearest unit: 100 pixels give (320000 + 2300) / 4600 =
    // 70, where plain division would give 69.
    return (pixels * LuaUnitsScale + PixelsRounding) / PixelsScale;
}

// The slot of a form whose application is loaded; null otherwise.
AppFormSlot* loadedSlot(int32_t appId, int formIndex)
{
    int position = -1;
    AppFormSlot* slot = findAppFormSlot(appId, formIndex, &position);
    // The temporary slot can be found although its application is not in the table; the position
    // is then still -1 and the slot must not be called.
    return position < 0 ? nullptr : slot;
}

// The slot's function with the format's arguments; 1 when the slot is not
// found.
template <class... Arguments>
int callSlotFunction(int32_t appId, int formIndex, int32_t AppFormSlot::*function,
                     const CallKind& call, const char* format, Arguments... arguments)
{
    const AppFormSlot* slot = loadedSlot(appId, formIndex);
    if (!slot)
        return 1;
    // A slot without this function passes LuaNoReference, for which applicationCall runs no Lua
    // code; the result is still 0.
    return callAppFunction(appId, slot->*function, call, format, arguments...);
}

// Runs the function of the application at `position` with the arguments
// in a frame of its own under a recovery point: false when Lua got disabled.
bool callInFrame(const CallKind& call, int position, int reference, ArgumentPusher push,
                 void* context)
{
    // The position must be that of a loaded application at this moment, as applicationCall takes
    // the application from it. Unlike callAppFunction, no memory report follows.
    return underRecoveryPoint([&call, position, reference, push, context] {
        applicationCall(FrameKind::Call, call, position, reference, push, context);
    });
}

// Already in Lua units, not pixels; it lives on callFormPrint's stack for the length of the call.
struct CanvasSize
{
    int32_t width;
    int32_t height;
};

int pushCanvasSize(lua_State* L, void* context)
{
    const auto* size = static_cast<const CanvasSize*>(context);
    lua_pushinteger(L, size->width);
    lua_pushinteger(L, size->height);
    return 2;
}

// A copy of the item's kind and control, so the pusher does not depend on the entry staying in the
// form's list.
struct ItemValue
{
    uint8_t kind;
    FormComponent* control;
};

// Pushes the value a change function receives: 1 for kinds without one.
int pushItemValue(lua_State* L, void* context)
{
    const auto* item = static_cast<const ItemValue*>(context);
    if (item->kind == ItemCheckbox)
        static_cast<Buttonbox*>(item->control)->isChecked = 0;
    if (!pushFormItemValue(L, item->kind, item->control, true))
        lua_pushinteger(L, 1);
    return 1;
}

// Pushes the form modally.
void showForm(std::unique_ptr<Form> form)
{
    screenManager().pushForm(std::move(form), true);
}

} // namespace

namespace lua_runtime {

void addAppMenuEntries(Frame* menu, int menuId)
{
    if (!menu || menuId < 1)
        return;
    for (int position = 0; position < appCount(); ++position) {
        const LuaApp* app = appAt(position);
        for (const AppFormSlot& slot : app->forms) {
            if (slot.menu != menuId)
                continue;
            AppFormLink* entry =
                menuId == MENU_MAIN
                    ? new AppFormLink(slot.label, app->appId, slot.index,
                                      appLocale().text(TextId::Application), MainMenuLayeredIcon)
                    : new AppFormLink(slot.label, app->appId, slot.index, &appWindowIcon());
            // The menu owns the entry only once addChild has returned 0; a refused one is still
            // ours to delete.
            if (menu->addChild(entry) != 0)
                delete entry;
        }
    }
}

bool openAppMenuForm(int32_t appId, int32_t initArgument)
{
    const LuaApp* app = findApp(appId);
    if (!app)
        return false;
    for (const AppFormSlot& slot : app->forms) {
        // Index 0 marks an unused slot here, so the first used one is opened and later ones are
        // ignored.
        if (slot.index != 0) {
            showForm(FormTable::create(form_key::LuaAppScreen,
                                       {appId, slot.index, &slot.label, initArgument}));
            return true;
        }
    }
    return false;
}

void openPendingAppForm()
{
    const PendingAppForm& pending = pendingAppForm();
    // A nonzero index in the record means a form is waiting, although the form itself is opened
    // under index 0, which findAppFormSlot maps back to this record.
    if (pending.slot.index == 0 || pending.owner == 0)
        return;
    showForm(FormTable::create(form_key::LuaAppScreen, {pending.owner, 0, &pending.slot.label, 0}));
    // Comes last because the form is created from the label inside the record.
    clearPendingAppForm();
}

AppFormSlot* findAppFormSlot(int32_t appId, int formIndex, int* position)
{
    *position = -1;
    LuaApp* app = findApp(appId);
    if (formIndex == 0) {
        PendingAppForm& pending = pendingAppForm();
        // The temporary form belongs to one application; any other identifier finds nothing.
        if (pending.owner == 0 || pending.owner != appId)
            return nullptr;
        // The slot is returned even without a loaded application, with the position left at -1, so
        // callers must check the position before running code.
        if (app)
            *position = appPosition(app);
        return &pending.slot;
    }
    if (!app || (formIndex != 1 && formIndex != 2))
        return nullptr;
    AppFormSlot& slot = app->forms[formIndex - 1];
    // Form 2 is looked up in forms[1] and must carry index 2; a slot not in use fails this test.
    if (slot.index != formIndex)
        return nullptr;
    *position = appPosition(app);
    return &slot;
}

LuaAppForm* currentLuaForm()
{
    return openLuaForm;
}

void setCurrentLuaForm(LuaAppForm* form)
{
    openLuaForm = form;
}

void clearCurrentLuaForm()
{
    openLuaForm = nullptr;
}

int callFormInit(int32_t appId, int formIndex, int subForm, int32_t argument)
{
    const AppFormSlot* slot = loadedSlot(appId, formIndex);
    if (!slot)
        return 1;
    // Init is optional: without one the form simply starts with no content added by the
    // application.
    if (slot->initRef == LuaNoReference)
        return 0;
    // The sub-form is cut to one byte: 1 to 128, as requestReinit produces, pass unchanged, while
    // 257 would arrive as 1.
    return callAppFunction(appId, slot->initRef, CallKind{"form init"}, "ii",
                           static_cast<int32_t>(uint8_t(subForm)), argument);
}

int callFormKey(int32_t appId, int formIndex, int32_t key)
{
    return callSlotFunction(appId, formIndex, &AppFormSlot::keyRef, CallKind{"form key"}, "i", key);
}

int callFormClose(int32_t appId, int formIndex)
{
    return callSlotFunction(appId, formIndex, &AppFormSlot::closeRef, CallKind{"form close"}, "");
}

int callFormPrint(int32_t appId, int formIndex, Canvas& canvas)
{
    int position = -1;
    const AppFormSlot* slot = findAppFormSlot(appId, formIndex, &position);
    if (position < 0)
        return 1;
    if (!luaState)
        return AppLuaDisabled;
    CanvasSize size{pixelsToLuaUnits(canvas.width()), pixelsToLuaUnits(canvas.height())};
    // Makes the canvas available to Lua drawing for this call only; it has to be in place before
    // the frame starts.
    const ScopedLuaCanvas drawing(&canvas);
    // A print function that raised an error also gives 0; LuaAppForm sees that from the
    // application's status.
    return callInFrame(CallKind{"form print"}, position, slot->printRef, pushCanvasSize, &size)
               ? 0
               : AppLuaDisabled;
}

void callFormItemCallback(int item, FormComponent* control)
{
    if (itemCallbackGuard || !openLuaForm)
        return;
    itemCallbackGuard = true;
    const LuaApp* app = findApp(openLuaForm->appId());
    const LuaFormItem* entry = openLuaForm->item(item);
    // The number alone may be out of date after a rebuild, so the entry must still hold the very
    // control that changed.
    if (app && luaState && entry && entry->control == control &&
        entry->callbackRef != LuaNoReference) {
        ItemValue value{entry->kind, control};
        // A change function runs outside painting, so it gets no canvas to draw on.
        const ScopedLuaCanvas noDrawing(nullptr);
        callInFrame(CallKind{"change"}, appPosition(app), entry->callbackRef, pushItemValue,
                    &value);
    }
    // Reached even when Lua got disabled, since callInFrame then returns false; otherwise later
    // changes would be ignored.
    itemCallbackGuard = false;
}

} // namespace lua_runtime
