// The loop's box is this file's use; a box of its own is not.
std::unique_ptr<Form> LoopServices::createMessageBox(const String& title, const String& text)
{
    return FormTable::create(form_key::MessageBox, MessageBoxRequest{title, text});
}

void LoopServices::warn(const String& text)
{
    MessageBoxForm box(text, text); // planted: message-box
}
