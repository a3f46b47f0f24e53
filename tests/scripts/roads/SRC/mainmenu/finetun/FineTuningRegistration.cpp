/*
 * Registers a factory under each form's key, so that FormTable::create can build it later.
 */
namespace {

Form* createTrim()
{
    return new TrimForm(nullptr);
}

} // namespace

void registerFineTuningForms()
{
    FormTable::add(form_key::Trim, createTrim);
    FormTable::add(form_key::TrimDetail, newForm<TrimDetailForm>);
    FormTable::add(form_key::Files, newForm<FileSelector>);
}
