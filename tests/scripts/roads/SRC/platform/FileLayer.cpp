// Opens for binary reading; any failure leaves *handle null and returns ResultNotFound.
int fileOpenRead(const char* path, std::FILE** handle)
{
    *handle = std::fopen(path, "rb");
    return *handle ? ResultOk : ResultNotFound;
}
