#pragma once

#include "graphics/ImageData.h"
#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

// Shows an image file of the working folder or a built-in icon (a name
// beginning with ':'), centred horizontally. A file is loaded at the first
// paint while the view is visible and released whenever it is painted
// hidden; a failed load is remembered in `loadResult` and never retried, and
// the view then shows "Img error" in a frame. File names are confined to the
// working folder (a name that would leave it fails like a missing file).
class ImageView : public FormComponent
{
public:
    enum ModeBit : uint8_t
    {
        ModePicture = 0x01, // PNG or JPEG decoded into `picture`; clear: a 1-bit BMP
        ModeBuiltin = 0x02, // `bitmap` is a built-in icon
    };

    // `mode` bit 0 as above; a ':' name looks its icon up (null when there is
    // none) and sets ModeBuiltin. Enabled, padding 10.
    ImageView(const char* name, uint8_t mode, int32_t viewFont);
    ImageView(const String& name, uint8_t mode, int32_t viewFont);
    // Frees a BMP bitmap and the picture's pixels.
    ~ImageView() override;

    // --- Virtual operations ---
    // fontHeight(font) + 4.
    int32_t preferredHeight() override;
    // Loads on demand and draws the image, or the error frame.
    void paint(Canvas& canvas, bool highlighted) override;

    // --- Record ---
    int32_t font;
    String imageName;
    const ImageData* bitmap = nullptr;
    int32_t loadResult = 0;
    uint8_t imageMode;
    ImageData picture;

private:
    bool ownsBitmap() const { return (imageMode & (ModePicture | ModeBuiltin)) == 0; }
    void releaseFile();
    void loadFile();
    void drawError(const Canvas& canvas, int32_t viewHeight);
};
