#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

// Writes a small picture (a gradient from red to blue) into the working
// folder, creating its folders; the format follows the extension.
inline bool writePicture(const std::string& workDir, const std::string& path, int w, int h)
{
    const std::filesystem::path file = std::filesystem::path(workDir) / path;
    std::filesystem::create_directories(file.parent_path());
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor(255 * x / w, 80, 255 * y / h));
    return image.save(QString::fromStdString(file.string()));
}
