namespace {

Form* createTrim()
{
    return new TrimForm(nullptr);
}

} // namespace
