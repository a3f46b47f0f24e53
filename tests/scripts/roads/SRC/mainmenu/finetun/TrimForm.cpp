#include "mainmenu/finetun/TrimForm.h"

void TrimForm::onChanged(void* context, FormComponent*) {} // planted: void-notification

void TrimForm::paintIcon(void* context, Canvas& canvas, bool) {} // planted: void-notification

void TrimForm::open()
{
    auto handler = [this] { store(); };
    void* block = heapMalloc(16, firmwarePool());
    auto* label = new FormatLabel(format, font);
    screenManager().pushForm(FormTable::create(form_key::Trim), true);
    screenManager().pushForm(new TrimDetailForm(model_), true); // planted: form-new
    auto* console = new ConsoleForm;                            // planted: form-new
    showToast("new TrimForm(model_)");
}
