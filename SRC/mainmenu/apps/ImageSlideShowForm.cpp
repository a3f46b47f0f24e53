/*
 * Shows pictures one after another and switches between a full screen and a control view. Each
 * update advances the fade, the automatic step and the return to full screen, while keys step by
 * hand, show the controls or leave. A step replaces path_, loading turns that path into an image
 * or a result code, and paintForm() draws from those two. The form's visibility flag stands for
 * the picker panel alone, so the picture is painted whether it is set or not.
 */
#include "mainmenu/apps/ImageSlideShowForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/ImageFile.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/apps/PictureFolder.h"
#include "mainmenu/apps/SlideShowSettings.h"
#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

namespace {

constexpr const char* PictureExtensions = "jpg,jpeg,png";
constexpr const char* ErrorPrefix = "Error code: ";
// A file that was read but holds no picture the loaders can show.
constexpr const char* NotAPictureText = "Not a picture that can be shown";
constexpr uint16_t FullScreenHeight = 480;
constexpr uint16_t ControlHeightBelowHeader = 395;
constexpr uint16_t ControlHeightAlone = 435;
constexpr uint8_t FadeStep = 5;
constexpr uint8_t FadeNearlyFull = 250;
constexpr uint8_t FadeFull = 255;
constexpr int32_t ErrorX = 50;
constexpr int32_t ErrorY = 10;
constexpr int16_t PanelSpacerHeight = 10;
constexpr uint8_t LabelPadding = 10;

// Keys that show the control view from the full screen.
bool showsControls(int event)
{
    switch (event) {
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4:
    case KEY_5:
    case KEY_ESC:
    case KEY_ENTER:
    case KEY_MENU:
    case KEY_POWER:
        return true;
    default:
        return false;
    }
}

// The loaders' answers for a file that opened but is no picture they show.
bool isUnshowablePicture(int loadResult)
{
    return loadResult == ResultFileCorrupted || loadResult == ResultUnsupported ||
           loadResult == ResultIndexOutOfRange;
}

} // namespace

ImageSlideShowForm::ImageSlideShowForm(PicturePath picture)
    : path_(picture ? picture : DefaultPath), folderMode_(picture == nullptr), savedMargin_(margin)
{
    // The old margin was saved in the initialiser list, before this line overwrites it; the header
    // bar below is saved before its removal for the same reason. The control view puts both back.
    margin = 0;
    setButtonBarHidden(true);
    contentHeight = FullScreenHeight;
    savedHeaderBar_ = screenManager().headerBar();
    screenManager().setHeaderBar(nullptr);
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Backward));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Forward));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    powerKeyBlocked = true;
    if (folderMode_)
        readStoredPath();
    // Checked after the stored path is read, so one test covers both a given and a stored path.
    if (isRefusedPath(path_.c_str()))
        path_ = DefaultPath;

    addChild(new Spacer(-1, PanelSpacerHeight));
    String label = appLocale().text(TextId::SelectImage);
    label.append(" >>");
    pickerLabel_ = new TextLabel(label, false, LabelPadding, fontForRole(1));
    pickerLabel_->notifyHandler = [this] { pickPicture(); };
    addChild(pickerLabel_);
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    borderColor = themeColor(ColourFocus);
    setVisible(false);
    // Comes last because, without a picture, it opens the picker and the control view, which need
    // pickerLabel_ and savedHeaderBar_.
    showFirstPicture();
}

ImageSlideShowForm::~ImageSlideShowForm()
{
    screenManager().setHeaderBar(savedHeaderBar_);
    powerKeyBlocked = false;
}

void ImageSlideShowForm::readStoredPath()
{
    slide_show_settings::readPath(path_);
}

void ImageSlideShowForm::storePath() const
{
    if (appConfig().modelLockCode != Config::NoModelLock)
        return;
    slide_show_settings::storePath(path_);
}

// A path that does not load, such as the folder ./Img itself, is stepped once and tried again. If
// that second file fails too, its result stays for the error line; if stepping leaves no path, the
// picker opens.
void ImageSlideShowForm::showFirstPicture()
{
    if (path_.isEmpty())
        stepPicture(path_, true);
    if (!path_.isEmpty()) {
        loadResult_ = loadImageFile(image_, path_.c_str());
        if (loadResult_ != ResultOk) {
            stepPicture(path_, true);
            if (!path_.isEmpty())
                loadResult_ = loadImageFile(image_, path_.c_str());
        }
    }
    if (path_.isEmpty())
        showNoPicture();
}

void ImageSlideShowForm::showNoPicture()
{
    image_.clear();
    // Drops the failure of an earlier load attempt, so the picker appears without an error line.
    loadResult_ = ResultOk;
    showPicker(true);
    enterControlView();
}

void ImageSlideShowForm::enterFullScreen()
{
    screenManager().setHeaderBar(nullptr);
    setButtonBarHidden(true);
    margin = 0;
    contentHeight = FullScreenHeight;
    showPicker(false);
    powerKeyBlocked = true;
    fullScreen_ = true;
}

// Undoes enterFullScreen() but leaves the picker as it is; showNoPicture() relies on that, since
// it opens the picker first.
void ImageSlideShowForm::enterControlView()
{
    setButtonBarHidden(false);
    contentHeight = savedHeaderBar_ ? ControlHeightBelowHeader : ControlHeightAlone;
    margin = savedMargin_;
    screenManager().setHeaderBar(savedHeaderBar_);
    powerKeyBlocked = false;
    fullScreen_ = false;
}

void ImageSlideShowForm::showPicker(bool shown)
{
    setVisible(shown);
    if (shown)
        pickerLabel_->focus();
    softKeys[0].kind = shown ? SoftKey::IconDisabled : SoftKey::IconKey;
}

bool ImageSlideShowForm::handleEvent(int event, int repeat)
{
    // Any key, used or not, restarts the wait for the full screen.
    keyCountdown_ = KeyCountdownStart;
    // An open picker swallows Up and Down even when the base form has no use for them, so they
    // cannot change the picture behind it.
    if (isPickerShown() &&
        (Form::handleEvent(event, repeat) || event == KEY_UP || event == KEY_DOWN))
        return true;
    if (!fullScreen_)
        return handleControlKey(event);
    if (event == KEY_UP || event == KEY_DOWN) {
        stepByKey(event == KEY_UP);
        return true;
    }
    // Only an event with a repeat count of 1 switches the view; other counts go back unhandled.
    if (showsControls(event) && repeat == 1) {
        enterControlView();
        return true;
    }
    return false;
}

bool ImageSlideShowForm::handleControlKey(int event)
{
    switch (event) {
    case KEY_1:
        showPicker(!isPickerShown());
        return true;
    case KEY_2:
    case KEY_DOWN:
        stepByKey(false);
        return true;
    case KEY_3:
    case KEY_UP:
        stepByKey(true);
        return true;
    case KEY_ESC:
        if (isPickerShown())
            showPicker(false);
        else
            leave();
        return true;
    case KEY_5:
        leave();
        return true;
    default:
        return false;
    }
}

// Ignores the key until the last picture loaded by a key step has been painted, so fast repeats
// cannot run through pictures unseen. The fade level is kept; only the automatic step restarts it.
void ImageSlideShowForm::stepByKey(bool forward)
{
    if (!painted_)
        return;
    stepPicture(path_, forward);
    if (path_.isEmpty())
        return;
    load();
    painted_ = false;
}

void ImageSlideShowForm::load()
{
    // Emptied first, so the previous picture does not remain on screen together with the error of
    // a failed load.
    image_.clear();
    loadResult_ = loadImageFile(image_, path_.c_str());
    // Gives a picture reached by hand its full 5 s before the automatic step.
    elapsedMs_ = 0;
}

void ImageSlideShowForm::leave()
{
    if (folderMode_)
        storePath();
    closeForm();
}

void ImageSlideShowForm::pickPicture()
{
    // The selector gets a copy, so a result of 0 leaves path_ and the current picture untouched.
    String picked(path_);
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::FileChoice,
                                       {&picked, PictureExtensions,
                                        FileSelector::AllowDelete | FileSelector::BrowseFolders}),
                     true);
    if (manager.lastResult == 0)
        return;
    path_ = picked;
    if (path_.isEmpty())
        return;
    load();
    enterFullScreen();
    manager.setWaitRelease();
}

bool ImageSlideShowForm::update(int /*elapsedMs*/)
{
    // Adds a fixed 20 ms instead of the measured time, so the sum hits multiples of 5000 exactly;
    // after a load the step comes on the 250th update.
    elapsedMs_ += UpdatePeriodMs;
    // The countdown stands last in the condition, so it runs only with a header bar and a closed
    // picker. Starting at 100, it reads 1 on the 100th update and the full screen returns.
    if (!isPickerShown() && screenManager().headerBar() && keyCountdown_-- <= 1)
        enterFullScreen();
    // From 0 the fade needs 51 updates, about 1 s, to reach 255. Holding it there keeps the 8-bit
    // value from wrapping: 255 + 5 would become 4.
    fade_ = fade_ >= FadeNearlyFull ? FadeFull : static_cast<uint8_t>(fade_ + FadeStep);
    if (elapsedMs_ % StepIntervalMs == 0) {
        fade_ = 0;
        stepPicture(path_, true);
        if (!path_.isEmpty())
            load();
    }
    return true;
}

int32_t ImageSlideShowForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void ImageSlideShowForm::paintForm(Canvas& canvas)
{
    painted_ = true;
    if (!image_.isEmpty()) {
        canvas.drawImageAlpha(image_.pixels(), (canvas.width() - image_.width()) / 2,
                              (canvas.height() - image_.height()) / 2, image_.width(),
                              image_.height(), fade_, image_.bitsPerPixel());
    }
    if (loadResult_ != ResultOk) {
        String line;
        if (isUnshowablePicture(loadResult_)) {
            line.assign(NotAPictureText);
        } else {
            line.assign(ErrorPrefix);
            line.append(appLocale().text(resultTextId(loadResult_)));
        }
        // drawText() takes screen coordinates, so the canvas's absolute position is added; the
        // picture above is placed in canvas coordinates.
        const Canvas::Point origin = canvas.getAbsolutePosition();
        canvas.drawText(origin.x + ErrorX, origin.y + ErrorY, line.c_str(), fontForRole(0));
    }
    if (isPickerShown()) {
        // The picker is this form's own content, painted after the picture into a 250 x 100 area
        // at the bottom left.
        Canvas panel(&canvas);
        panel.setRect(0, canvas.height() - PanelHeight, PanelWidth, PanelHeight);
        Canvas content(&panel);
        Form::paintForm(content);
    }
}
