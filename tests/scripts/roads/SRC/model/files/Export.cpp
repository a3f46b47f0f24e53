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
    char resolved[PATH_MAX];
    realpath(path, resolved);             // planted: firmware-file
    std::FILE* pipe = popen("ls", "r");   // planted: firmware-file
    std::system("rm x");                  // planted: firmware-file
    QImage img("x.png");                  // planted: firmware-file
    QPixmap::fromImage(image).save(path); // planted: firmware-file
    name.truncate(8);
    truncate(8);
    const int access = checkAccess(path);
    items.erase(std::remove(items.begin(), items.end(), 0), items.end());
    list.remove(3);
    session.open(FileOpList);
    return fileOpenWrite(path, &handle);
}
