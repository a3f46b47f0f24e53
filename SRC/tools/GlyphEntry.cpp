/*
 * Draws one character into its own image, using the shared FontConfig as it stands at the time of
 * the call. The new image replaces the old one only after the last step.
 */
#include "tools/GlyphEntry.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int GreyLevels = 16;
constexpr int MaxGrey = 255;
constexpr char16_t Tab = 9;

} // namespace

int GlyphEntry::quantisedGrey(int grey)
{
    // Rounds to the nearest multiple of 16: 100 becomes 96, and 255 would become 256 without the
    // limit.
    return std::min(int(grey * (1.0 / GreyLevels) + 0.5) * GreyLevels, MaxGrey);
}

void GlyphEntry::render()
{
    const FontConfig& config = *config_;
    const QFontMetrics metrics(config.font);
    if (!metrics.inFont(QChar(code_)))
        return;
    const QString text = code_ == Tab ? QString("  ") : QString(QChar(code_));
    int w = metrics.horizontalAdvance(text);
    if (config.fixedSize)
        w = std::min(config.width, w);
    const int h = config.height;
    if (w <= 0 || h <= 0)
        return;

    QImage image(w, h, config.monochrome ? QImage::Format_Mono : QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(config.font);
        painter.setPen(Qt::black);
        // The rectangle's far corner stays fixed, so an offset narrows the area: width 20 with
        // offsetX 4 centres the text in columns 4 to 19.
        if (config.fixedSize)
            painter.drawText(QRect(QPoint(config.offsetX, config.offsetY), QPoint(w - 1, h - 1)),
                             Qt::AlignHCenter | Qt::AlignTop, text);
        else
            painter.drawText(0, metrics.ascent(), text);
    }
    if (!config.monochrome && config.fourBit)
        for (int y = 0; y < h; ++y) {
            // One byte per pixel holds only for the grey format.
            uchar* row = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = uchar(quantisedGrey(row[x]));
        }
    image_ = image;
}
