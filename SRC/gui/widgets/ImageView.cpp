/*
 * Draws an image held in one of three ways, picked by the mode bits: a built-in icon that the view
 * only borrows, a 1-bit BMP in a heap block that it must free, or a decoded file in its own
 * picture member. paint drives the life of the file images, loading them when visible and
 * releasing them when hidden, and falls back to the error frame when there is nothing to draw.
 */
#include "gui/widgets/ImageView.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "gui/ColourScheme.h"
#include "gui/widgets/IconPaint.h"
#include "platform/ResultCode.h"

#include <cstdlib>

namespace {

constexpr uint8_t ViewPadding = 10;
constexpr uint8_t ModeBits = 0x03;
constexpr int32_t ImageTop = 2;
constexpr int ErrorFontRole = 3;
constexpr const char* ErrorText = "Img error";

} // namespace

ImageView::ImageView(const char* name, uint8_t mode, int32_t viewFont)
    : ImageView(String(name), mode, viewFont)
{
}

ImageView::ImageView(const String& name, uint8_t mode, int32_t viewFont)
    : font(viewFont), imageName(name), imageMode(mode & ModeBits)
{
    padding = ViewPadding;
    flags = FlagEnabled;
    if (imageName.byteAt(0) == ':') {
        bitmap = iconByName(imageName.c_str());
        // This bit keeps the borrowed icon away from std::free and stops loadFile from treating
        // the name as a file.
        imageMode |= ModeBuiltin;
    }
}

ImageView::~ImageView()
{
    releaseFile();
}

int32_t ImageView::preferredHeight()
{
    return fontHeight(font) + 4;
}

void ImageView::releaseFile()
{
    if (imageMode & ModeBuiltin)
        return;
    if (imageMode & ModePicture) {
        picture.clear();
    } else if (bitmap) {
        // The BMP reader's single block: record and pixels.
        std::free(const_cast<ImageData*>(bitmap));
        // A null bitmap means "not loaded" to loadFile, so the next visible paint reads the file
        // again, and a second release frees nothing twice.
        bitmap = nullptr;
    }
}

void ImageView::loadFile()
{
    if ((imageMode & ModeBuiltin) || loadResult != 0)
        return;
    if ((imageMode & ModePicture) ? !picture.isEmpty() : bitmap != nullptr)
        return;
    if (imageMode & ModePicture) {
        loadResult = loadImageFile(picture, imageName.c_str());
    } else {
        ImageData* loaded = nullptr;
        loadResult = loadMonoBmp(imageName.c_str(), &loaded);
        bitmap = loaded;
    }
}

void ImageView::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible()) {
        releaseFile();
        return;
    }
    loadFile();
    drawColor = themeColor(highlighted ? ColourHighlightText : ColourTitleText);
    const int32_t viewHeight = height >= 0 ? height : preferredHeight();
    const ImageData* image = bitmap ? bitmap : (picture.isEmpty() ? nullptr : &picture);
    if (!image) {
        drawError(canvas, viewHeight);
        return;
    }
    const int32_t x = (canvas.clipWidth() - image->width()) / 2;
    // An image that fits sits at the top margin; a taller one is centred and loses both ends. In a
    // view 20 high, an image of 30 starts at (18 - 30) / 2 + 2 = -4.
    const int32_t y = image->height() <= viewHeight - 2
                          ? ImageTop
                          : (viewHeight - 2 - image->height()) / 2 + ImageTop;
    // Bitmaps take the drawColor set above; decoded pictures are drawn with full opacity, 255.
    if (bitmap)
        drawIcon(canvas, *image, x, y);
    else
        canvas.drawImageAlpha(image->pixels(), x, y, image->width(), image->height(), 255,
                              image->bitsPerPixel());
}

void ImageView::drawError(const Canvas& canvas, int32_t viewHeight)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    canvas.drawText(at.x, at.y, ErrorText, fontForRole(ErrorFontRole));
    const int32_t w = canvas.clipWidth() - 2;
    const int32_t h = viewHeight - 2;
    if (w > 0 && h > 0)
        canvas.drawRect(at.x + 1, at.y + 1, w, h);
}
