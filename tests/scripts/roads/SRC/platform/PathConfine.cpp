// Accepts relative names only: null or a leading slash gives false.
bool isConfinedName(const char* name)
{
    return name && name[0] != '/';
}

bool isWorkingFolderPath(const char* path)
{
    return isConfinedName(path);
}
