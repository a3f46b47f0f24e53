// Asks by pushing a message box; only PushDone counts as yes.
bool askYesNo(const String& headline)
{
    Form* box = loopServices().createMessageBox(headline, none, none, NoTimeout, true);
    return screenManager().pushForm(box, true) == ScreenManager::PushDone;
}
