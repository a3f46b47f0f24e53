// Named like a registration file, but it registers nothing: no factories here.
Form* openImport()
{
    return newForm<FileSelector>("./Model"); // planted: form-new
}
