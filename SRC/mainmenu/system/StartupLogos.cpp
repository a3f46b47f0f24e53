/*
 * Paints two logos at fixed places through a helper that takes size and pixel depth from each
 * picture.
 */
#include "mainmenu/system/StartupLogos.h"

#include "graphics/BuiltinPictures.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "mainmenu/HomePictures.h"

namespace {

void drawPicture(Canvas& canvas, const ImageData& picture, int32_t x, int32_t y)
{
    canvas.drawImageAlpha(picture.pixels(), x, y, picture.width(), picture.height(), 255,
                          picture.bitsPerPixel());
}

} // namespace

void paintStartupLogos(Canvas& canvas)
{
    // Set before drawing, because the first logo is a mask that takes this colour.
    drawColor = themeColor(ColourForeground);
    drawPicture(canvas, homePicture(HomePicture::HomeLogo), 0, 50);
    drawPicture(canvas, builtinPicture(BuiltinPicture::Logo), 242, 55);
}
