#include "mainmenu/model/ModelMenuForm.h"

#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/widgets/Link.h"
#include "mainmenu/MenuTables.h"
#include "mainmenu/model/HeliSwash.h"
#include "mainmenu/model/ModelImageForm.h"
#include "mainmenu/model/ModelPictures.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t ListPadding = 5;

enum class Shown : uint8_t
{
    Always,
    ModelLoaded,
    MixedSwash, // a loaded helicopter whose swash the transmitter mixes
};

// Menu-item ids (mainmenu/MenuTables.h) of the entries; the Model Image &
// Colors entry has none.
enum : int
{
    ModelImageEntry = -1,
    SelectModelItem = 1,
    NewModelItem = 2,
    BasicPropsItem = 3,
    SwashMixItem = 4,
    FuncAssignItem = 5,
    ServoAssignItem = 6,
    ServoSetupItem = 7,
    DeviceExplorerItem = 51,
};

struct Entry
{
    int item;
    Shown shown;
    bool rebuildsOnClose; // the screen can change the running model or its type
};

constexpr Entry entries[] = {
    {SelectModelItem, Shown::Always, true},          {NewModelItem, Shown::Always, true},
    {BasicPropsItem, Shown::ModelLoaded, true},      {ModelImageEntry, Shown::ModelLoaded, false},
    {FuncAssignItem, Shown::ModelLoaded, false},     {ServoAssignItem, Shown::ModelLoaded, false},
    {SwashMixItem, Shown::MixedSwash, false},        {ServoSetupItem, Shown::ModelLoaded, false},
    {DeviceExplorerItem, Shown::ModelLoaded, false},
};

Form* createModelImage()
{
    return new ModelImageForm(nullptr);
}

const MenuItem& itemOf(const Entry& entry)
{
    static const MenuItem modelImage{
        createModelImage, &modelPicture(ModelPicture::MenuImage), TextId::ModelImageColors, {}};
    return entry.item == ModelImageEntry ? modelImage : *menuItem(entry.item);
}

bool isShown(Shown shown, bool loaded, bool mixedSwash)
{
    switch (shown) {
    case Shown::Always:
        return true;
    case Shown::ModelLoaded:
        return loaded;
    case Shown::MixedSwash:
        return loaded && mixedSwash;
    }
    return false;
}

} // namespace

ModelMenuForm::ModelMenuForm()
{
    setButtonBarHidden(true);
    setTitle(&appLocale().text(TextId::Model));

    list_ = new Frame(-1, ListPadding, 1, 0);
    list_->notifyCallback = onFocusChanged;
    list_->notifyContext = this;
    addChild(list_);
    scrollFrame = list_;

    scrollToFocus = 0;
    padding = 0;
    boxStyle = BoxRoundRect | BackgroundIsTheme;
    backgroundColor = ColourBox;

    buildList();
    const uint8_t remembered = menuPosition(MenuPositionEntry);
    if (remembered == MenuPositionNone) {
        setMenuPosition(MenuPositionEntry, 0);
    } else if (FormComponent* entry = list_->childAt(remembered)) {
        entry->focus();
    }
}

bool ModelMenuForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        if (event == KEY_ENTER && rebuildPending_) {
            buildList();
        }
        return true;
    }
    if (event == KEY_ESC) {
        closeForm();
        return true;
    }
    return false;
}

void ModelMenuForm::buildList()
{
    const int focused = list_->focusIndex;
    list_->clear();

    bool loaded = false;
    bool mixedSwash = false;
    {
        const ModelEdit read(appConfig().model);
        loaded = read.model().runtime.runState != Model::RunNone;
        mixedSwash = hasMixedSwash(read.model());
    }

    for (const Entry& entry : entries) {
        if (!isShown(entry.shown, loaded, mixedSwash)) {
            continue;
        }
        const MenuItem& item = itemOf(entry);
        Link* link = new Link(appLocale().text(item.title), item.factory, item.icon);
        if (entry.rebuildsOnClose) {
            link->notifyCallback = onEntryFormClosed;
            link->notifyContext = this;
        }
        if (list_->addChild(link) != 0) {
            delete link;
        }
    }

    FormComponent* entry = focused >= 0 ? list_->childAt(focused) : nullptr;
    if (!entry || !entry->focus()) {
        list_->focusChild(true, 0);
    }
    rebuildPending_ = false;
}

void ModelMenuForm::onEntryFormClosed(void* context, FormComponent*)
{
    static_cast<ModelMenuForm*>(context)->rebuildPending_ = true;
}

void ModelMenuForm::onFocusChanged(void* context, FormComponent*)
{
    const int16_t index = static_cast<ModelMenuForm*>(context)->list_->focusIndex;
    if (index >= 0) {
        setMenuPosition(MenuPositionEntry, static_cast<uint8_t>(index));
    }
}
