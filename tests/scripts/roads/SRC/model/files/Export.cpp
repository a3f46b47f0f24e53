#include <fstream> // planted: firmware-file

#include "platform/FileLayer.h"

// fopen and std::ifstream stay in the file layer.
int exportModel(const char* path, List& list, std::vector<int>& items)
{
    std::FILE* out = std::fopen(path, "wb"); // planted: firmware-file
    std::ifstream in(path);                  // planted: firmware-file
    QFile file(path);                        // planted: firmware-file
    mkdir(path, 0755);                       // planted: firmware-file
    std::remove(path);                       // planted: firmware-file
    items.erase(std::remove(items.begin(), items.end(), 0), items.end());
    list.remove(3);
    session.open(FileOpList);
    return fileOpenWrite(path, &handle);
}
