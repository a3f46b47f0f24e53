#pragma once

#include "graphics/ImageData.h"
#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "platform/String.h"

#include <cstdint>

class TextLabel;

// The image slideshow: one PNG or JPEG picture of the working folder at a
// time, centred and unscaled, fading in; every 5 s, and on Up/Down (F3/F2 in
// the control view), the next or previous picture of its folder in name
// order (mainmenu/apps/PictureFolder.h).
//
// It starts full screen (no header bar, no soft keys, the power key left to
// the screen). A key shows the control view: the header bar and the soft
// keys F1 (picker panel with "Select image"), F2 back, F3 forward and F5 Ok;
// 2 s without a key bring the full screen back when there is a header bar.
//
// Folder mode (no picture given) starts from the path in ./Images.jsn
// ("./Img" when there is none; a folder starts with its first picture) and,
// when the user leaves with F5 or Esc, stores the picture shown last there
// unless a model-lock code is set. A given picture never touches the file.
// A stored or given path that would leave the working folder is not used.
// A file that cannot be read shows "Error code: " and the result's text; one
// that was read but is no picture the loaders show (not PNG or JPEG data, or
// too large) shows "Not a picture that can be shown".
class ImageSlideShowForm : public Form
{
public:
    static constexpr const char* DefaultPath = "./Img";
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr int32_t StepIntervalMs = 5000;
    static constexpr int16_t KeyCountdownStart = 100; // updates: 2 s
    static constexpr int32_t PanelWidth = 250;
    static constexpr int32_t PanelHeight = 100;

    // `picture` null: folder mode.
    explicit ImageSlideShowForm(PicturePath picture);
    // Restores the header bar and frees the power key.
    ~ImageSlideShowForm() override;

    // --- Virtual operations ---
    bool handleEvent(int event, int repeat) override;
    // Time, fade, the return to full screen and the automatic step; always
    // asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The picture, the error line of a failed load and the picker panel.
    void paintForm(Canvas& canvas) override;

    // --- State ---
    const String& path() const { return path_; }
    const ImageData& picture() const { return image_; }
    int loadResult() const { return loadResult_; }
    bool isFullScreen() const { return fullScreen_; }
    bool isPickerShown() const { return isVisible(); }
    uint8_t fade() const { return fade_; }

private:
    void readStoredPath();
    void storePath() const;
    void showFirstPicture();
    void showNoPicture();
    void enterFullScreen();
    void enterControlView();
    void showPicker(bool shown);
    bool handleControlKey(int event);
    void stepByKey(bool forward);
    void load();
    void leave();
    void pickPicture();

    ImageData image_;
    int loadResult_ = 0;
    Form* savedHeaderBar_ = nullptr;
    int32_t elapsedMs_ = 0;
    uint8_t fade_ = 0;
    String path_;
    int16_t keyCountdown_ = KeyCountdownStart;
    bool painted_ = false;
    bool folderMode_;
    bool fullScreen_ = true;
    uint8_t savedMargin_;
    TextLabel* pickerLabel_ = nullptr;
};
