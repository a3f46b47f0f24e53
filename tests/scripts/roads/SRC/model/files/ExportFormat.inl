// Included by the export's sources: code like theirs.
inline std::FILE* openExport(const char* path)
{
    return std::fopen(path, "rb"); // planted: firmware-file
}
