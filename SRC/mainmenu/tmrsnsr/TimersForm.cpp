/*
 * Shows the running model's timers as rows that copy their position, label and type. Because the
 * rows are copies, adding, deleting or coming back from an opened screen leads to rebuild(), which
 * reads the model again and asks for the old focus. Row i stands for timer i, so the focused row
 * serves as the timer index for deleting and for the detail screen. The soft keys depend on the
 * focus and the timer count and are refreshed after either may have changed.
 */
#include "mainmenu/tmrsnsr/TimersForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/tmrsnsr/TimerAlarmParts.h"
#include "mainmenu/tmrsnsr/TimerTexts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr int16_t PositionColumn = 29;
constexpr int16_t TypeColumn = 192;
constexpr uint8_t TypePadding = 10;

enum SoftKeyIndex : int
{
    OptionsKey = 0,
    AddKey = 1,
    DeleteKey = 2,
    EditKey = 3,
    OkKey = 4,
};

} // namespace

TimersForm::TimersForm() : model_(&appConfig().model)
{
    setTitle(&appLocale().text(TextId::Timers));
    helpPage = HelpPage;
    setIconKeysAndOk(
        *this, {BuiltinIcon::Tools, BuiltinIcon::Add, BuiltinIcon::Delete, BuiltinIcon::Edit});
    softKeys[EditKey].setText(SoftKey::TextKey, &appLocale().text(TextId::Edit));
    useBoxPanel(*this);
    rebuild();
}

int TimersForm::focusedTimer()
{
    // focusIndex can lie outside the rows, as in an empty list; that becomes -1, so callers need
    // to test only the sign.
    return focusIndex >= 0 && focusIndex < childCount() ? focusIndex : -1;
}

void TimersForm::rebuild()
{
    // Read before clear(), since focusedTimer() checks the index against the rows that are about
    // to go.
    const int remembered = focusedTimer();
    clear();
    const int32_t font = fontForRole(0);
    {
        const ModelEdit read(*model_);
        for (int i = 0; const Timer* timer = model_->timer(i); ++i) {
            Row* row = new Row();
            String position;
            timer_alarm::appendPosition(position, i);
            row->addChild(label(position.c_str(), 0), PositionColumn);
            // A timer without a label shows the ellipsis text, so its row still has something in
            // the name column.
            Lbel* name = label(timer->label.isEmpty() ? appLocale().text(TextId::Ellipsis).c_str()
                                                      : timer->label.c_str(),
                               0);
            name->flags |= FlagStretch;
            row->addChild(name, -1);
            String type = appLocale().text(timerTypeText(timer->timerType()));
            type.append(" >>");
            row->addChild(new TextLabel(type, false, TypePadding, font), TypeColumn);
            addChild(row);
        }
    }
    timer_alarm::refocusRow(*this, remembered);
    refreshSoftKeys();
}

void TimersForm::refreshSoftKeys()
{
    const bool row = focusedTimer() >= 0;
    bool full;
    {
        const ModelEdit read(*model_);
        full = model_->timers.count() >= Timer::MaxTimers;
    }
    softKeys[AddKey].kind = full ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[DeleteKey].kind = row ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[EditKey].kind = row ? SoftKey::TextKey : SoftKey::TextDisabled;
}

void TimersForm::addTimer()
{
    int result;
    {
        ModelEdit edit(*model_);
        result = model_->addTimer(Timer());
        // Zero means the timer was added; on another result the model stays unmarked and the list
        // as it is.
        if (result == 0)
            edit.markChanged();
    }
    if (result != 0)
        return;
    rebuild();
    // rebuild() went back to the row focused before, so the focus moves to the last row here and
    // the keys are refreshed once more for it.
    timer_alarm::refocusRow(*this, childCount() - 1);
    refreshSoftKeys();
}

void TimersForm::deleteTimer()
{
    const int index = focusedTimer();
    if (index < 0)
        return;
    // The question comes before the ModelEdit, so no edit is open while the user decides.
    if (askYesNo(TextId::ReallyDelete)) {
        ModelEdit edit(*model_);
        model_->deleteTimer(index);
        edit.markChanged();
    }
    rebuild();
}

void TimersForm::openPushed(std::unique_ptr<Form> form)
{
    screenManager().pushForm(std::move(form), true);
    rebuild();
}

bool TimersForm::handleEvent(int event, int repeat)
{
    switch (event) {
    case KEY_1:
        openPushed(FormTable::create(form_key::TimerOptions));
        return true;
    case KEY_2:
        addTimer();
        return true;
    case KEY_3:
        deleteTimer();
        return true;
    case KEY_4:
    case KEY_ENTER:
        if (focusedTimer() >= 0)
            openPushed(FormTable::create(form_key::TimerDetail, focusedTimer()));
        // Taken even without a focused row, so the key goes no further.
        return true;
    default:
        break;
    }
    if (closeOnOkOrEsc(event))
        return true;
    const bool handled = Form::handleEvent(event, repeat);
    // The base class may have moved the focus, on which Delete and Edit depend.
    refreshSoftKeys();
    return handled;
}
