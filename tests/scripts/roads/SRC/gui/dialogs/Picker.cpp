// isConfinedName(name) is the file layer's business.
bool Picker::accepts(const char* name)
{
    if (!isConfinedName(name)) // planted: path-check
        return false;
    return confinePath("./Voice", name).length() > 0;
}
