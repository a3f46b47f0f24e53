/*
 * Shows which physical controls are out of position while the pre-flight check is pending. The
 * periodic update flips the blink phase and closes the form once the model's flag clears. Painting
 * walks the control table afresh, marks the controls that have a rectangle and collects the names
 * of the others for a band drawn last. The constructor and destructor bracket the form's life with
 * popupOpen, so forms that overlap must be destroyed in reverse order for its value to come back
 * right.
 */
#include "mainmenu/ControlsPictureForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "mainmenu/TransmitterPicture.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/EmulatedHardware.h"
#include "platform/Locale.h"
#include "platform/String.h"

namespace {

constexpr int TextRole = 1;

// Rows for the controls with ids 1..20, KV variant first.
constexpr ControlMarkRect MarkRects[2][ControlMarkCount] = {
    {{338, 200, 60, 10}, {363, 175, 10, 60}, {78, 175, 10, 60},  {53, 200, 60, 10},
     {433, 128, 20, 40}, {-5, 128, 20, 40},  {322, 125, 28, 28}, {99, 125, 28, 28},
     {25, 94, 18, 20},   {48, 113, 18, 20},  {71, 113, 18, 20},  {109, 94, 18, 20},
     {143, 241, 18, 20}, {287, 241, 18, 20}, {321, 94, 18, 20},  {359, 113, 18, 20},
     {382, 113, 18, 20}, {405, 94, 18, 20},  {71, 193, 24, 24},  {356, 193, 24, 24}},
    {{322, 195, 60, 10}, {347, 170, 10, 60}, {93, 170, 10, 60},  {68, 195, 60, 10},
     {426, 116, 20, 40}, {2, 116, 20, 40},   {254, 230, 28, 28}, {166, 230, 28, 28},
     {21, 58, 18, 20},   {41, 50, 18, 20},   {50, 86, 18, 20},   {78, 76, 18, 20},
     {353, 76, 18, 20},  {381, 86, 18, 20},  {390, 50, 18, 20},  {410, 58, 18, 20},
     {352, 200, 1, 1},   {98, 200, 1, 1},    {86, 188, 24, 24},  {340, 188, 24, 24}},
};

// Appends the control's name, after ", " when the text is not empty.
void appendName(String& text, const PhysicalControl& control)
{
    // A name may fill all NameSize characters without a terminator; the extra zeroed byte ends the
    // copy in that case.
    char name[PhysicalControl::NameSize + 1] = {};
    for (int i = 0; i < PhysicalControl::NameSize && control.name[i]; ++i)
        name[i] = control.name[i];
    if (!text.isEmpty())
        text.append(", ");
    text.append(name);
}

} // namespace

const ControlMarkRect* controlMarkRectsFor(bool kwVariant)
{
    return MarkRects[kwVariant ? 1 : 0];
}

const ControlMarkRect* controlMarkRects(int* count)
{
    if (count)
        *count = ControlMarkCount;
    return controlMarkRectsFor(hwIsKwModel());
}

// The initialiser saves popupOpen before the body sets it; the other way round the destructor
// would put back true.
ControlsPictureForm::ControlsPictureForm() : model_(&appConfig().model), popupWasOpen_(popupOpen)
{
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    popupOpen = true;
}

ControlsPictureForm::~ControlsPictureForm()
{
    popupOpen = popupWasOpen_;
}

bool ControlsPictureForm::handleEvent(int event, int)
{
    if (event != KEY_5 && event != KEY_ESC)
        return false;
    closeForm();
    return true;
}

bool ControlsPictureForm::update(int)
{
    // The phase starts hidden, so the first update shows the marks; at 500 ms per update a full
    // blink takes a second.
    marksHidden_ = marksHidden_ ? 0 : 1;
    bool pending = false;
    {
        // The braces end this ModelEdit before closeForm runs, so it is held for the flag read
        // alone.
        const ModelEdit read(*model_);
        pending = (model_->modelFlags & Model::FlagPreflightPending) != 0;
    }
    if (!pending)
        closeForm();
    return true;
}

int32_t ControlsPictureForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void ControlsPictureForm::paintForm(Canvas& canvas)
{
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const Canvas::Point corner = paintTransmitterScreen(canvas);
    const int32_t x0 = corner.x;
    const int32_t y0 = corner.y;

    int markCount = 0;
    const ControlMarkRect* marks = controlMarkRects(&markCount);
    drawColor = (themeColor(ColourAlert) & 0x00FFFFFF) | 0xDD000000;
    String left;
    String right;
    PhysicalControlTable& table = appConfig().controls;
    for (const PhysicalControl& control : table.controls) {
        // Skipping ids of 0 and below also keeps the index id - 1 inside the table of marks.
        if (!control.isPresent() || control.outOfPosition == 0 || control.id <= 0)
            continue;
        if (control.id <= markCount) {
            if (!marksHidden_) {
                const ControlMarkRect& r = marks[control.id - 1];
                canvas.fillRect(origin.x + x0 + r.x, origin.y + y0 + r.y, r.width, r.height);
            }
        } else {
            // Names are collected in both blink phases, so the band stays steady while the
            // rectangles blink.
            appendName(control.id % 2 == 0 ? left : right, control);
        }
    }
    if (left.isEmpty() && right.isEmpty())
        return;

    const int32_t font = fontForRole(TextRole);
    const int32_t lineHeight = fontHeight(font);
    // The mask lowers the alpha of an opaque theme colour from 0xFF to 0xC0, which lets the
    // picture show through the band.
    drawColor = themeColor(ColourBackground) & 0xC0FFFFFF;
    canvas.fillRect(origin.x, origin.y + h - lineHeight - 10, w, lineHeight + 10);
    drawColor = themeColor(ColourForeground);
    const int32_t y = origin.y + h - lineHeight - 5;
    // Each text is centred in its half of the width: with w = 480, texts 100 wide start at 70 and
    // 310.
    canvas.drawText(origin.x + (w / 2 - textWidth(font, left.c_str())) / 2, y, left.c_str(), font);
    canvas.drawText(origin.x + (3 * w / 2 - textWidth(font, right.c_str())) / 2, y, right.c_str(),
                    font);
}
