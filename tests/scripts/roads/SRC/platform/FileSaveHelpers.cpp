// Named after the file layer's FileSave.cpp, but not that file.
int replaceFile(const char* from, const char* to)
{
    std::FILE* file = std::fopen(from, "rb"); // planted: firmware-file
    return file ? std::rename(from, to) : -1; // planted: firmware-file
}
