/*
 * Creates the file at the path, or empties an existing one.
 */
#include <fstream>

void Converter::write(const char* path)
{
    std::ofstream out(path);
}
