/*
 * Runs the USB connection screen: it quiets the transmitter while open and puts things back when
 * it goes. The constructor notes the radio state, builds the hidden joystick panel, passes the
 * model lock and only then stops the telemetry log and the transmission. Key events switch the
 * panel or leave through exitChecks(), which may power off. The destructor restores the radio
 * before it saves the settings, and it also runs when the lock turned the user away.
 */
#include "mainmenu/system/UsbForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/CentredText.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/system/SystemQuestions.h"
#include "model/files/SaveAll.h"
#include "model/files/UserFileChanges.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/StatusMonitor.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <QDebug>

namespace {

constexpr uint8_t PanelPadding = 5;
constexpr CaptionColumn Captions = {180, 5};
constexpr int32_t ConnectHintY = 40;
constexpr int32_t CancelHintY = 80;
constexpr int32_t FolderIconRight = 22;
constexpr int32_t FolderIconY = 130;
constexpr const char* JoystickModes[] = {"-100% ... +100%", "0% ... +100%"};

} // namespace

// rfWasOn_ is read in the initialiser, before the body can switch the radio off, so the destructor
// has the right value on the early return too.
UsbForm::UsbForm() : rfWasOn_(appConfig().isRfEnabled())
{
    stopLuaApps();
    Locale& locale = appLocale();
    setTitle(&locale.text(TextId::Usb));
    softKeys[0].setText(SoftKey::TextKey, &locale.text(TextId::Esc));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    buildPanel();
    showPanel(false);
    popupOpen = true;

    if (!passModelLock()) {
        stopLuaApps();
        closeForm();
        return;
    }
    stopLuaApps();
    Config& config = appConfig();
    {
        // The braces end the edit before the radio is switched off.
        const ModelEdit edit(config.model); // run-time state only
        config.model.stopTelemetryLog();
    }
    config.setRfEnabled(false);
}

UsbForm::~UsbForm()
{
    // Comes before the save, so the configuration no longer holds the temporary off state by then.
    // A radio that was off before the visit stays off.
    appConfig().setRfEnabled(rfWasOn_);
    reloadLuaApps(2);
    popupOpen = false;
    saveSettingsOnClose();
}

void UsbForm::buildPanel()
{
    panel_ = new Frame(PanelWidth, PanelPadding, 0, 0);
    panel_->addChild(new Lbel(appLocale().text(TextId::AdvancedProperties).c_str(), 0, PanelPadding,
                              fontForRole(1)));
    joystickBox_ = new Selectbox(JoystickModes, 2, fontForRole(0), false);
    joystickBox_->select(appConfig().joystickMode);
    joystickBox_->notifyHandler = [this] {
        // The index in JoystickModes doubles as the mode: entry 1, \"0% ... +100%\", sets true and
        // entry 0 sets false.
        appConfig().setJoystickMode(joystickBox_->selected == 1);
    };
    panel_->addChild(captionedRow(appLocale().text(TextId::JoystickMode).c_str(), joystickBox_,
                                  Captions, fontForRole(0)));
    addChild(panel_);
}

void UsbForm::showPanel(bool shown)
{
    if (shown) {
        // Selected afresh at each opening, so the box shows the mode now in the configuration.
        // Visibility of the panel is the only record of its state; panelShown() reads it back.
        joystickBox_->select(appConfig().joystickMode);
        panel_->setVisible(true);
        panel_->focusChild(true, 1);
        softKeys[1].kind = SoftKey::IconOn;
    } else {
        panel_->setVisible(false);
        softKeys[1].kind = SoftKey::IconKey;
    }
}

void UsbForm::exitChecks()
{
    Locale& locale = appLocale();
    // The update goes first. Answering no returns at once, so a backup file present at the same
    // time neither causes a shutdown nor gets renamed on this visit.
    if (updateFilePresent()) {
        if (askYesNo(TextId::RestartAndUpdateTx))
            powerOff();
        return;
    }
    if (backupFilePresent()) {
        // Renamed before the message and the power-off, since nothing after powerOff() can be
        // relied on to run.
        setBackupAside();
        showMessage(locale.text(TextId::ShuttingDown), &locale.text(TextId::RestartIsRequired),
                    nullptr, ShutdownMessageMs);
        powerOff();
    }
}

void UsbForm::setBackupAside()
{
    // A failed rename is not reported to exitChecks(), which shuts down either way; only success
    // is logged.
    if (renameUserFile(BackupPath, BackupAsidePath) == ResultOk)
        qDebug("%s set aside: the restart it asks for happens now", BackupPath);
}

bool UsbForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    if (event == KEY_2) {
        showPanel(!panelShown());
        return true;
    }
    if (event == KEY_1 || event == KEY_ESC) {
        // With the panel open, the first press just hides it; the exit checks wait for the next
        // one.
        if (panelShown()) {
            showPanel(false);
            return true;
        }
        exitChecks();
        String language(appConfig().languageCode);
        appConfig().setLanguage(&language);
        closeForm();
        return true;
    }
    return false;
}

void UsbForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    // drawColor is shared drawing state, so it has to be set before the shapes and texts that use
    // it.
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.clipWidth(), canvas.clipHeight(), BoxRadius);
    drawColor = themeColor(ColourForeground);
    Locale& locale = appLocale();
    drawCentred(canvas, locale.text(TextId::NowYouCanConnect).c_str(), ConnectHintY,
                fontForRole(1));
    drawCentred(canvas, locale.text(TextId::ToCancelPressEscape).c_str(), CancelHintY,
                fontForRole(0));
    const ImageData& folder = builtinIcon(BuiltinIcon::Folder);
    // Placed from the right edge: on a canvas 480 wide, a 24 wide icon starts at 480 - 22 - 24 =
    // 434.
    drawIcon(canvas, folder, canvas.width() - FolderIconRight - folder.width(), FolderIconY);
    if (!panelShown())
        return;
    const int32_t panelHeight = panel_->preferredHeight();
    Canvas area(&canvas);
    // Centred at the bottom edge: with a 480 x 272 canvas and a panel 60 high, the area starts at
    // x = (480 - 400) / 2 = 40 and y = 272 - 60 = 212.
    area.setRect((canvas.width() - PanelWidth) / 2, canvas.height() - panelHeight, PanelWidth,
                 panelHeight);
    panel_->paint(area, false);
}
