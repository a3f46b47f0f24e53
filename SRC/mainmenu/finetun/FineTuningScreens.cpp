#include "mainmenu/finetun/FineTuningScreens.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/widgets/Buttonbox.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

bool askMakeGlobal()
{
    ScreenManager& manager = screenManager();
    manager.pushForm(new MessageBoxForm(&appLocale().text(TextId::Global),
                                        &appLocale().text(TextId::ApplyChanges), nullptr, 0, false,
                                        0),
                     true);
    return manager.lastResult == 1;
}

bool takePress(Buttonbox& button)
{
    if (!button.isChecked)
        return false;
    button.isChecked = 0;
    return true;
}

const ImageData& scopeIcon(bool global)
{
    return builtinIcon(global ? BuiltinIcon::Global : BuiltinIcon::Single);
}

const ImageData& optionIcon(bool on)
{
    return builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

const char* percentUnit()
{
    return appLocale().text(TextId::Percent).c_str();
}

const char* secondsUnit()
{
    return appLocale().text(TextId::S).c_str();
}

bool followActiveFlightMode(Form& form, Model& model)
{
    int active = 0;
    {
        const ModelEdit read(model);
        active = model.runtime.activeFlightMode;
    }
    if (active == form.screenIndex)
        return false;
    form.screenIndex = static_cast<int16_t>(active);
    return true;
}

bool handleMonitorAndCloseKeys(int event)
{
    switch (event) {
    case KEY_2:
        screenManager().pushForm(FormTable::create(form_key::RxOutput), true);
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

void fitListToCanvas(Frame& list, int32_t canvasHeight, int32_t above, int32_t padding)
{
    list.height = static_cast<int16_t>(std::max(canvasHeight - above - 2 * padding, int32_t{0}));
}
