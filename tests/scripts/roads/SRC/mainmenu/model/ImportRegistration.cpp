// Named like a registration file, but it registers nothing: no factories here.
void registerImportForms() {}

Form* openImport()
{
    return newForm<FileSelector>("./Model"); // planted: form-new
}
