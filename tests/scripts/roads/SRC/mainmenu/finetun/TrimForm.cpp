/*
 * Gives the form empty callbacks and an open step that makes objects and forms by several routes:
 * the form table, direct new and factory templates. Some of the forms go on to the screen manager
 * through pushForm.
 */
#include "mainmenu/finetun/TrimForm.h"

void TrimForm::onChanged(void* context, FormComponent*) {} // planted: void-notification

void TrimForm::paintIcon(void* context, Canvas& canvas, bool) {} // planted: void-notification

void TrimForm::open()
{
    // The lambda keeps a raw this, so it must not run after the form is gone.
    auto handler = [this] { store(); };
    void* block = heapMalloc(16, firmwarePool());
    auto* label = new FormatLabel(format, font);
    // With nothrow, a failed allocation gives null instead of an exception.
    auto* entry = new (std::nothrow) FileEntry();
    auto rows = std::make_unique<RowList>(4);
    screenManager().pushForm(FormTable::create(form_key::Trim), true);
    screenManager().pushForm(new TrimDetailForm(model_), true);      // planted: form-new
    auto* console = new ConsoleForm;                                 // planted: form-new
    auto* detail = new (std::nothrow) TrimDetailForm(model_);        // planted: form-new
    screenManager().pushForm(newForm<TrimDetailForm>(model_));       // planted: form-new
    auto* chooser = new FileSelector("./Model");                     // planted: form-new
    auto owned = std::make_unique<FileSelector>("./Voice");          // planted: form-new
    screenManager().pushForm(std::make_unique<gui::SwashForm>(), 1); // planted: form-new
    // TrimDetail is an alias, so this builds a TrimDetailForm.
    auto* detailByAlias = new TrimDetail(model_);                    // planted: form-new
    auto built = buildScreen<TrimForm>();                            // planted: form-new
    auto* pending = new PendingAppForm();
    auto* entryItem = makeItem<FileEntry>();
    // This starts out null: naming the type here builds no form.
    std::unique_ptr<TrimForm> held;
    showToast("new TrimForm(model_)");
}
