/*
 * Asks a yes/no question first and returns true on yes; otherwise it puts up message boxes by
 * three routes and returns false.
 */
#include "gui/dialogs/MessageBoxForm.h"

bool askQuestion(const String* question)
{
    if (askYesNo(TextId::ReallyDelete))
        return true;
    auto& manager = screenManager();
    manager.pushForm(new MessageBoxForm(question, nullptr), true);  // planted: form-new message-box
    manager.pushForm(FormTable::create(form_key::MessageBox, box)); // planted: message-box
    pushAndWait(loopServices().createMessageBox(*question, none));  // planted: message-box
    return false;
}
