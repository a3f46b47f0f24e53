#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures as C headers in the device image formats: a comment with the
// size and format, then the pixel values as comma-separated hex bytes, one
// line per image row.
enum class ImageFormat
{
    BlackWhite1,  // 8 pixels a byte, leftmost in bit 7, black = 1
    Alpha8,       // the alpha channel
    GrayToAlpha8, // 255 - grey, so black is opaque
    Rgb24,        // blue, green, red
    Argb32,       // blue, green, red, alpha
};

// Every pixel opaque white when its HSL lightness is above 128, else opaque
// black.
QImage blackAndWhite(const QImage& image);

// The header text for `image`; `fileName` is named in its first line.
QByteArray imageHeaderText(const QImage& image, ImageFormat format, const QString& fileName);
