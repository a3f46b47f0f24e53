/*
 * Shows the stored models page by page and lets them be reordered, deleted or replaced by a loaded
 * file. update drives the list: while rebuildPending_ is set it calls buildList, which reads one
 * page of records, and one record on either side of it, and makes the rows. Moving and deleting
 * change the files first, then set a focus mode and rebuildPending_, and leave the new rows to the
 * next update. Row 0 and the last row belong to paging, so model rows start at 1 and itemOfRow
 * turns a row into its record.
 */
#include "mainmenu/model/SelectModelForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FileDialogRequest.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/model/ModelLibrary.h"
#include "mainmenu/model/ModelPictures.h"
#include "model/files/SaveAll.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/FileLayer.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <cstring>

namespace {

constexpr int HelpPage = 50;
constexpr int ToastSeconds = 3;
constexpr int SwapToastSeconds = 2;
constexpr int32_t WarningDelayMs = 1000;
constexpr int16_t NumberWidth = 48;
constexpr int16_t NameWidth = 197;
constexpr int16_t PictureWidth = 62;
constexpr int16_t MarkWidth = 34;
constexpr int DateFontRole = 3;
constexpr int DescriptionAboveFrom = 89;

void toastResult(int code, int seconds)
{
    showToast(&appLocale().text(resultTextId(code)), seconds);
}

// "YYYY/MM/DD " of a packed file date.
String dateText(uint16_t date)
{
    String out;
    out.appendFixed((date >> 9) + 1980, 0, 4);
    out.append('/');
    out.appendFixed((date >> 5) & 15, 0, 2, '.', true);
    out.append('/');
    out.appendFixed(date & 31, 0, 2, '.', true);
    out.append(' ');
    return out;
}

// Returns 0 when the name gives no path or the file cannot be read; dateText turns that into year
// 1980, month 0, day 0.
uint16_t fileDate(const char* fileName)
{
    String path;
    FileInfo info;
    if (modelFilePath(fileName, &path) != 0 || fileStat(path.c_str(), &info) == 0) {
        return 0;
    }
    return info.date;
}

Lbel* label(const char* content, int32_t align, uint8_t padding, int role)
{
    return new Lbel(content, align, padding, fontForRole(role));
}

// A button that only shows a picture.
Buttonbox* pictureButton(const ImageData& picture)
{
    Buttonbox* button = new Buttonbox(nullptr, &picture, fontForRole(0));
    button->setDisabled(true);
    return button;
}

} // namespace

SelectModelForm::SelectModelForm(bool openedFromMenu) : openedFromMenu_(openedFromMenu)
{
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Down));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Up));
    softKeys[2].setText(SoftKey::TextKey, &appLocale().text(TextId::Copy));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::SelectModel));

    list_ = new Frame(static_cast<int16_t>(formWidth), 5, 1, 0);
    list_->notifyHandler = [this] { updateSoftKeys(); };
    addChild(list_);
    scrollToFocus = 0;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    padding = 0;

    stopLuaApps();
    Model& model = appConfig().model;
    {
        const ModelEdit edit(model); // run-time state only
        if (model.globalOption(Model::OptRcSwitchEnabled) && model.rcSwitchId != 0) {
            model.setGlobalOption(Model::OptRcSwitchPending, true);
        }
    }

    // A locked memory asks for the passphrase first and stays closed
    // unless the lock was cleared.
    if (appConfig().modelLocked())
        screenManager().pushForm(FormTable::create(form_key::ModelLock, ModelLockMode::Other),
                                 true);
    // Asked again after the lock page has closed. If the memory is still locked, the constructor
    // ends before the "Loading" toast, which only buildList would clear.
    if (appConfig().modelLocked()) {
        closeForm();
        return;
    }
    showToast(&appLocale().text(TextId::Loading), ToastSeconds);
}

SelectModelForm::~SelectModelForm()
{
    reloadLuaApps(0);
}

bool SelectModelForm::isCurrent(const ModelListItem& item) const
{
    // The running model is known by its file name alone, so two models with the same display name
    // are not confused.
    return std::strcmp(item.fileName, appConfig().modelFile) == 0;
}

int SelectModelForm::focusedRow() const
{
    return list_->focusIndex;
}

ModelListItem* SelectModelForm::itemOfRow(int row) const
{
    // With three models on the page the list has five rows: 0 and 4 are page rows and give null,
    // and rows 1 to 3 give records 0 to 2. The pointer refers into page_ and is valid only until
    // buildList replaces the page.
    if (!page_ || row < 1 || row > page_->count()) {
        return nullptr;
    }
    return &(*page_)[static_cast<uint16_t>(row - 1)];
}

// Fetches the model just before and the one just after the page, so that moveUp and moveDown can
// swap across the page edge. Both records are reset first, and a number of 0 then tells those
// methods that there is no neighbour. It relies on totalCount_, so the page itself must be read
// first.
void SelectModelForm::readNeighbours()
{
    previousRecord_ = ModelListItem();
    nextRecord_ = ModelListItem();
    int total = 0;
    if (pageStart_ > 0) {
        const auto before = buildModelListPage(pageStart_ - 1, &total, 1);
        if (before && before->count() > 0) {
            previousRecord_ = (*before)[0];
        }
    }
    if (pageStart_ + PageSize < totalCount_) {
        const auto after = buildModelListPage(pageStart_ + PageSize, &total, 1);
        if (after && after->count() > 0) {
            nextRecord_ = (*after)[0];
        }
    }
}

void SelectModelForm::buildList()
{
    if (firstBuild_) {
        showToast(nullptr, 0); // "Loading..."; the save's failure toast stays
        if (openedFromMenu_) {
            saveModelAndConfig();
        }
    }
    // Read before the list is cleared, because the focus index belongs to the rows about to go.
    const int remembered = focusedRow();
    list_->clear();
    page_ = buildModelListPage(pageStart_, &totalCount_);
    readNeighbours();

    String back("... ");
    back.append(appLocale().text(TextId::Back));
    addPageRow(back.c_str(), "<<", pageStart_ >= 1);
    // Stays 0 when the running model is not on this page; the first focus search then starts at
    // the top.
    int currentRow = 0;
    if (page_) {
        for (const ModelListItem& item : *page_) {
            const bool current = isCurrent(item);
            addModelRow(item, current);
            if (current) {
                currentRow = list_->childCount() - 1;
            }
        }
    }
    String next("... ");
    next.append(appLocale().text(TextId::Next));
    addPageRow(next.c_str(), ">>", pageStart_ + PageSize < totalCount_);

    focusAfterBuild(remembered, currentRow);
    updateSoftKeys();
    firstBuild_ = false;
}

void SelectModelForm::addPageRow(const char* caption, const char* mark, bool shown)
{
    Row* row = new Row();
    row->addChild(label(caption, 0, 30, 1), -1);
    row->addChild(label(mark, 1, 20, 1), -1);
    // The row is added even when hidden. Row numbers elsewhere count on one row before the models
    // and one after them.
    row->setVisible(shown);
    list_->addChild(row);
}

void SelectModelForm::addModelRow(const ModelListItem& item, bool current)
{
    const int role = current ? 1 : 0;
    Row* row = new Row();
    String number;
    number.appendFixed(item.number, 0, 2);
    row->addChild(label(number.c_str(), 1, 0, role), NumberWidth);
    // A damaged file says so in place of its date; its name column gives
    // the text the room it takes beyond a date, so the cross stays in the
    // column of the pictures.
    const String date = dateText(fileDate(item.fileName));
    const String& dateOrWhy =
        item.readable ? date : appLocale().text(resultTextId(ResultFileCorrupted));
    const int32_t dateFont = fontForRole(DateFontRole);
    // This is 0 for a readable file. If the date were 80 wide and the damage text 110, the name
    // column would shrink by 30, from 197 to 167.
    const int32_t beyondDate =
        textWidth(dateFont, dateOrWhy.c_str()) - textWidth(dateFont, date.c_str());
    Lbel* name = label(item.name.c_str(), 0, 4, role);
    name->flags |= FlagStretch;
    row->addChild(name, static_cast<int16_t>(NameWidth - beyondDate));
    row->addChild(label(dateOrWhy.c_str(), 1, 5, DateFontRole), -1);
    row->addChild(pictureButton(item.readable ? modelTypePicture(item.modelType)
                                              : builtinIcon(BuiltinIcon::Cross)),
                  PictureWidth);
    if (current) {
        row->addChild(pictureButton(builtinIcon(BuiltinIcon::Ok)), MarkWidth);
    } else {
        Spacer* spacer = new Spacer(MarkWidth, -1);
        // Without the stretch flag the spacer keeps the width of the mark, so the columns line up
        // with those of the running model's row.
        spacer->flags &= static_cast<uint8_t>(~FlagStretch);
        row->addChild(spacer, MarkWidth);
    }
    list_->addChild(row);
}

void SelectModelForm::focusAfterBuild(int remembered, int currentRow)
{
    const int last = list_->childCount() - 1;
    if (firstBuild_) {
        list_->findChild(currentRow, last, focusComponent);
        return;
    }
    switch (focusMode_) {
    case FocusFirst:
        list_->findChild(0, last, focusComponent);
        break;
    case FocusLast:
        list_->findChild(last, 0, focusComponent);
        break;
    default:
        // Searches from the old row down to the end, then from the end upwards. If the last of
        // three models was deleted, the old row 3 is now the closing page row; when that cannot
        // take the focus, the search goes back to row 2.
        if (!list_->findChild(remembered < 0 ? 0 : remembered, last, focusComponent)) {
            list_->findChild(last, 0, focusComponent);
        }
        break;
    }
}

void SelectModelForm::updateSoftKeys()
{
    const int a = focusedRow();
    const int n = list_->childCount();
    // Covers the two page rows, no focus and an empty list, where there is no model for these keys
    // to act on.
    if (a <= 0 || a >= n - 1) {
        softKeys[0].kind = SoftKey::IconDisabled;
        softKeys[1].kind = SoftKey::IconDisabled;
        softKeys[2].kind = SoftKey::TextDisabled;
        softKeys[3].kind = SoftKey::IconDisabled;
        return;
    }
    const ModelListItem* item = itemOfRow(a);
    if (!item) {
        item = itemOfRow(1);
    }
    const bool lastPage = pageStart_ + PageSize >= totalCount_;
    // Row n - 2 holds the last model of the page. It can still move down while another page
    // follows, just as row 1 can still move up while pageStart_ is above 0.
    softKeys[0].kind = a == n - 2 && lastPage ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[1].kind = a == 1 && pageStart_ == 0 ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[2].kind = SoftKey::TextKey;
    softKeys[3].kind = item && isCurrent(*item) ? SoftKey::IconDisabled : SoftKey::IconKey;
}

bool SelectModelForm::swapWith(ModelListItem& item, ModelListItem& partner)
{
    const int code = swapModelListItems(&item, &partner);
    if (code != ResultOk) {
        toastResult(code, SwapToastSeconds);
    }
    // Whether the files changed places is asked separately from ResultOk, so the callers move the
    // focus by what happened to the files and not by whether a toast was shown.
    return modelFilesExchanged(code);
}

bool SelectModelForm::moveDown()
{
    const int a = focusedRow();
    const int n = list_->childCount();
    if (a <= 0 || a == n - 1 || (a == n - 2 && nextRecord_.number == 0)) {
        return false;
    }
    ModelListItem* item = itemOfRow(a);
    ModelListItem* neighbour = itemOfRow(a + 1);
    // On the last model row there is no neighbour on the page, so the swap uses nextRecord_. The
    // focus then keeps its row, since the moved model is now on the next page.
    if (item && swapWith(*item, neighbour ? *neighbour : nextRecord_) && neighbour) {
        list_->focusChild(true, a + 1);
    }
    focusMode_ = FocusRemembered;
    // Set even when the swap failed, so that the rows show the files as they are now.
    rebuildPending_ = true;
    return true;
}

bool SelectModelForm::moveUp()
{
    const int a = focusedRow();
    const int n = list_->childCount();
    if (a <= 0 || a == n - 1 || (a == 1 && previousRecord_.number == 0)) {
        return false;
    }
    ModelListItem* item = itemOfRow(a);
    // At row 1 the partner is the last model of the previous page, and the focus stays on row 1.
    // From row 3 the partner is row 2 and the focus follows the model there.
    ModelListItem* neighbour = a == 1 ? &previousRecord_ : itemOfRow(a - 1);
    if (item && swapWith(*item, *neighbour) && a - 1 > 0) {
        list_->focusChild(true, a - 1);
    }
    focusMode_ = FocusRemembered;
    rebuildPending_ = true;
    return true;
}

bool SelectModelForm::deleteFocused()
{
    const int a = focusedRow();
    ModelListItem* item = itemOfRow(a);
    // A page row has no record, and the file of the running model must stay, so in both cases the
    // key is left unhandled.
    if (!item || isCurrent(*item)) {
        return false;
    }
    const String name(item->name);
    if (!askYesNo(appLocale().text(TextId::ReallyDelete), &name)) {
        updateSoftKeys();
        return true;
    }
    const int code = deleteModelFile(item->fileName);
    if (code != ResultOk) {
        toastResult(code, ToastSeconds);
        updateSoftKeys();
        return true;
    }
    // page_ still holds the deleted record, so a count of 1 means that the page is now empty. The
    // list then goes back one page, not below 0, and focuses its end.
    if (page_->count() < 2) {
        focusMode_ = FocusLast;
        pageStart_ = pageStart_ >= PageSize ? pageStart_ - PageSize : 0;
    } else {
        focusMode_ = FocusRemembered;
    }
    rebuildPending_ = true;
    updateSoftKeys();
    return true;
}

void SelectModelForm::loadModel()
{
    // The model comes from a file the user picks; the focused row plays no part. An empty choice
    // leaves everything as it was.
    QString chosen;
    askForOpenFile(screenManager().loopClock(), &chosen);
    if (chosen.isEmpty()) {
        updateSoftKeys();
        return;
    }
    Config& config = appConfig();
    {
        const ModelEdit edit(config.model); // run-time state only
        config.model.stopTelemetryLog();
    }
    char fileName[ModelFileNameSize] = {};
    bool copied = false;
    int code = importModelFile(chosen.toUtf8().constData(), fileName, &copied);
    if (code == ResultOk) {
        code = installModelFile(fileName);
        // If the model could not be installed, the file that the import had copied is removed
        // again. When copied is false the import made no file, and the one named must be kept.
        if (!modelInstalled(code) && copied) {
            deleteModelFile(fileName);
        }
    }
    if (code != ResultOk) {
        toastResult(code, ToastSeconds);
    }
    // Kept apart from the test for ResultOk: a code may call for a toast and still mean that the
    // model is installed, and then the form goes on to close.
    if (!modelInstalled(code)) {
        updateSoftKeys();
        return;
    }
    // By now config.model is the newly installed model, so it is that model's mask which decides
    // whether the controls page comes first.
    if (config.model.preflightMask != 0) {
        screenManager().pushForm(FormTable::create(form_key::ControlsChanged), true);
    }
    resetMenuPositions();
    screenManager().closeAll();
    updateSoftKeys();
}

bool SelectModelForm::handleEvent(int event, int repeat)
{
    // Swallows keys until the first list exists, since the handlers below work on its rows.
    if (firstBuild_) {
        return true;
    }
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    switch (event) {
    case KEY_1:
        return moveDown();
    case KEY_2:
        return moveUp();
    case KEY_4:
        return deleteFocused();
    case KEY_5:
    case KEY_ENTER:
        loadModel();
        return true;
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

bool SelectModelForm::update(int)
{
    // Called ahead of the early return, so the delay is renewed on each update and not just when
    // the list is rebuilt.
    deferWarnings(WarningDelayMs);
    if (!rebuildPending_) {
        return false;
    }
    // Rebuilding here and not in the key handlers lets those finish with their pointers into page_
    // before the page is replaced.
    buildList();
    rebuildPending_ = false;
    return true;
}

int32_t SelectModelForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void SelectModelForm::paintForm(Canvas& canvas)
{
    // The rows are painted first, because the description box is drawn over them.
    Form::paintForm(canvas);
    const ModelListItem* item = itemOfRow(focusedRow());
    if (!item || !item->readable) {
        return; // a damaged file says so on its own row
    }
    const char* description = item->description.c_str();
    if (description[0] == '\0') {
        return;
    }
    const int32_t font = fontForRole(0);
    const int32_t tw = textWidth(font, description, 255);
    const int32_t fh = fontHeight(font);
    const int32_t w = canvas.width();
    const int32_t s = list_->scrollPos;
    const int32_t y0 = list_->childOffset(focusedRow());
    FormComponent* row = list_->childAt(focusedRow());
    // The box goes above a row that lies more than 89 below the scroll position, otherwise under
    // it. With no scrolling and a font height of 16, a row at 120 gets its box at 102, ending
    // where the row begins; a row at 60 with height 24 gets it at 84.
    const int32_t top = y0 > s + DescriptionAboveFrom ? y0 - fh - 2 : y0 + row->layoutHeight();
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    // The box leaves 10 on each side of the text and ends 50 short of the right edge. With a width
    // of 320 and text 100 wide it runs from 150 to 270, with the text starting at 160.
    canvas.fillRect(origin.x + w - tw - 70, origin.y + top - s, tw + 20, fh + 2);
    drawColor = themeColor(ColourForeground);
    canvas.drawText(origin.x + w - tw - 60, origin.y + top - s, description, font);
}
