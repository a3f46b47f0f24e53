#include "gui/dialogs/DialogRegistration.h"

#include "gui/FormFactory.h"
#include "gui/dialogs/MessageBoxForm.h"

namespace {

Form* createMessageBox(MessageBoxRequest box)
{
    return new MessageBoxForm(box.title, box.text, box.extra, box.timeoutMs, !box.yesNo,
                              box.keyDelayMs);
}

Form* createRcSwitchQuestion(RcSwitchQuestionRequest question)
{
    return new RcSwitchQuestionForm(question.turnOn, question.requested);
}

} // namespace

void registerDialogForms()
{
    FormTable::add(form_key::MessageBox, createMessageBox);
    FormTable::add(form_key::RcSwitchQuestion, createRcSwitchQuestion);
}
