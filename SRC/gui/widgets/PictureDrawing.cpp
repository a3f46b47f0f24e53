/*
 * Draws icons built from stacked font glyphs, the logo and the colour swatches of data series. A
 * layered icon is a table row of up to three layers, painted in order so that later ones lie on
 * top. drawLayeredIcon() first resolves the layer colours, then builds a key from the place, size
 * and font state, and skips the glyphs when the draw group reports a repeat. drawColor is shared
 * state that the icon and swatch painters leave changed.
 */
#include "gui/widgets/PictureDrawing.h"

#include "graphics/BuiltinPictures.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/DrawGroup.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/widgets/IconPaint.h"

namespace {

// One glyph of a layered icon. Sizes are thousandths of the icon's side,
// offsets thousandths of the free space around the glyph (0 centres).
struct IconLayer
{
    uint32_t glyph; // icon-font code point; ThemeColours: the colours are theme indices
    // With ThemeColours the top byte is the alpha and the low 24 bits are a theme index; otherwise
    // this is plain ARGB.
    uint32_t colour;
    uint32_t focusedColour;
    int32_t size;
    int32_t x;
    int32_t y;
};

// Bit 31 lies outside GlyphMask, so the flag travels in the code point and is cleared before the
// glyph is loaded.
constexpr uint32_t ThemeColours = 0x80000000u;
constexpr uint32_t GlyphMask = 0x0FFFFFFF;
constexpr uint32_t White = 0xFFFFFFFF;

// A layer whose colour is the same for both looks.
constexpr IconLayer layer(uint32_t glyph, uint32_t colour, int32_t size = 1000, int32_t x = 0,
                          int32_t y = 0)
{
    return {glyph, colour, colour, size, x, y};
}
// A layer in theme colour `index` with the given alpha.
constexpr IconLayer themed(uint32_t glyph, int index, uint32_t alpha, int32_t size = 1000,
                           int32_t x = 0, int32_t y = 0)
{
    return layer(glyph | ThemeColours, (alpha << 24) | uint32_t(index), size, x, y);
}

constexpr int MaxIconLayers = 3;

struct LayeredIcon
{
    int count;
    IconLayer layers[MaxIconLayers];
};

// Menu-group icons: glyph 2 (the tile) in the group's colour under a white symbol.
constexpr LayeredIcon LayeredIcons[LayeredIconCount] = {
    {0, {}},
    {3,
     {layer(0x2, 0xFF035AFF), layer(0x3, White, 600, 0, -333),
      layer(0x4, 0xA0FFFFFF, 500, 0, 333)}},
    {2, {layer(0x2, 0xFF1EBC55), layer(0x5, White)}},
    {2, {layer(0x2, 0xFF0C5DBC), layer(0x6, White, 600)}},
    {2, {layer(0x2, 0xFFE8BF4F), layer(0x7, White, 600)}},
    {2, {layer(0x2, 0xFF5FBE00), layer(0x8, White, 600)}},
    {2, {layer(0x2, 0xFF8E6FDC), layer(0x9, White, 600)}},
    {1, {layer(0xA, White)}},
    {1, {layer(0xB, White)}},
    {1, {layer(0xC, White)}},
    {1, {layer(0xD, White)}},
    {1, {layer(0xE, White)}},
    {1, {layer(0xF, White)}},
    {1, {layer(0xF, 0x80FFFFFF)}},
    {1, {themed(0x10, ColourHeaderIcon2, 0xFF)}},
    {2,
     {themed(0x12, ColourForeground, 0x66, 570, 0, -260),
      themed(0x11, ColourAlert, 0xFF, 860, 0, 1700)}},
    {2,
     {themed(0x12, ColourForeground, 0x66, 570, 0, -540),
      themed(0x11, ColourHeaderIcon1, 0xFF, 860, 0, 1700)}},
    {1, {themed(0x13, ColourHeaderIcon1, 0xFF)}},
    {1, {themed(0x14, ColourForeground, 0xFF)}},
    {2, {layer(0x2, 0xFFD077B6), layer(0x15, White, 700)}},
};

uint32_t layerColour(const IconLayer& layer, bool focused)
{
    const uint32_t colour = focused ? layer.focusedColour : layer.colour;
    if (!(layer.glyph & ThemeColours))
        return colour;
    // The alpha comes from the layer; red, green and blue come from the theme: alpha 0x66 with
    // theme colour 0xFF102030 gives 0x66102030.
    return (colour & 0xFF000000u) | (themeColor(int(colour & 0x00FFFFFF)) & 0x00FFFFFF);
}

constexpr int32_t LogoTopMargin = 10;

// Data-series colours on a black background and on any other.
constexpr uint32_t DarkSeriesColours[3] = {0xFF53C800, 0xFFE9CAC5, 0xFF4417FF};
constexpr uint32_t LightSeriesColours[3] = {0xFF00581B, 0xFF501C0C, 0xFF1C1AE3};

} // namespace

void drawLayeredIcon(int32_t iconNumber, const Canvas& canvas, int32_t x, int32_t y, int32_t size,
                     bool focused)
{
    // The unsigned cast turns negative numbers into huge ones, so one comparison rejects both
    // ends.
    if (static_cast<uint32_t>(iconNumber) >= static_cast<uint32_t>(LayeredIconCount))
        return;
    const LayeredIcon& icon = LayeredIcons[iconNumber];
    // Besides the icon, its place and size: the layers' colours and the fonts.
    uint32_t colours[MaxIconLayers] = {};
    for (int i = 0; i < icon.count; ++i)
        colours[i] = layerColour(icon.layers[i], focused);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    CanvasDrawingKey key(canvas, CanvasDrawingKey::Kind::LayeredIcon, iconNumber, origin.x + x,
                         origin.y + y, size);
    key.fontState = fontRenderState();
    const DrawGroup group(key, colours, sizeof colours);
    if (group.repeated()) {
        // Leaves drawColor as the skipped loop would have; an icon without layers leaves it alone.
        if (icon.count > 0)
            drawColor = colours[icon.count - 1];
        return;
    }
    for (int i = 0; i < icon.count; ++i) {
        const IconLayer& layer = icon.layers[i];
        const int32_t glyphSize = size * layer.size / 1000;
        // In a 40-pixel icon a layer of size 600 and y -333 is 24 pixels large with 16 free, so gy
        // = y - 5 + 8 = y + 3. Offsets of -500 and 500 touch the edges; 1700 pushes a glyph past
        // the bottom.
        const int32_t free = size - glyphSize;
        const int32_t gx = x + layer.x * free / 1000 + free / 2;
        const int32_t gy = y + layer.y * free / 1000 + free / 2;
        drawColor = colours[i];
        const Glyph glyph = loadGlyph(layer.glyph & GlyphMask, FONT_FACE_ICONS, glyphSize);
        if (!glyph.pixels)
            continue;
        canvas.drawImageAlpha(glyph.pixels, gx + glyph.leftBearing, gy - glyph.topOffset,
                              glyph.width, glyph.height, 255, 8);
    }
}

void drawLogo(const Canvas& canvas, int32_t x, int32_t y)
{
    drawConstantIcon(canvas, builtinPicture(BuiltinPicture::Logo), x, y + LogoTopMargin);
}

uint32_t seriesColour(int series)
{
    // Compares the full ARGB value, so only opaque black selects the dark set; a near-black
    // background gets the light one.
    const bool dark = themeColor(ColourBackground) == 0xFF000000u;
    // series indexes the array directly and must be 0..2.
    return (dark ? DarkSeriesColours : LightSeriesColours)[series];
}

void paintSeriesSwatch(int series, const Canvas& canvas)
{
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    // A height of 1 would give a band of h / 2 = 0 rows. With h = 20 the band covers rows 5 to 14.
    if (w < 1 || h < 2)
        return;
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = seriesColour(series);
    canvas.fillRect(at.x, at.y + h / 4, w, h / 2);
}
