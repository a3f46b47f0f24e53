#pragma once

#include <QFont>
#include <QImage>

#include <cstdint>

// Rendering settings of the desktop font tools.
struct FontConfig
{
    QFont font;
    // Fixed cell: images are `height` high and at most `width` wide, the text
    // placed from (offsetX, offsetY). Otherwise the font's own metrics.
    bool fixedSize = false;
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    // Quantise grey images to 16 levels.
    bool fourBit = false;
    // 1-bit images (never quantised).
    bool monochrome = false;
};

// One character of the font tools with its rendered image.
class GlyphEntry
{
public:
    GlyphEntry(const FontConfig& config, uint16_t code) : config_(&config), code_(code) {}

    // Renders the character into the image with the current settings: white
    // background, black text; a tab renders as two spaces. A character the
    // font lacks, or an empty cell, keeps the image rendered before.
    void render();

    // The grey level a 16-level image keeps for level `grey`.
    static int quantisedGrey(int grey);

    uint16_t code() const { return code_; }
    const QImage& image() const { return image_; }

private:
    const FontConfig* config_;
    uint16_t code_;
    QImage image_;
};
