/*
 * Builds a menu page from a fixed table, leaving out entries whose condition the running model
 * does not meet. Entries that can change the model only raise a flag through their link's handler;
 * handleEvent() sees it once the base class has finished with Enter and rebuilds the list. The
 * constructor builds the list before it restores the remembered focus, which needs existing
 * entries.
 */
#include "mainmenu/model/ModelMenuForm.h"

#include "gui/FormFactory.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Link.h"
#include "mainmenu/MenuTables.h"
#include "mainmenu/model/HeliSwash.h"
#include "mainmenu/model/ModelPictures.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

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

// The order here is the order on screen and is independent of the ids: Swash Mix has id 4 but
// follows Servo Assignment with id 6.
constexpr Entry entries[] = {
    {SelectModelItem, Shown::Always, true},          {NewModelItem, Shown::Always, true},
    {BasicPropsItem, Shown::ModelLoaded, true},      {ModelImageEntry, Shown::ModelLoaded, false},
    {FuncAssignItem, Shown::ModelLoaded, false},     {ServoAssignItem, Shown::ModelLoaded, false},
    {SwashMixItem, Shown::MixedSwash, false},        {ServoSetupItem, Shown::ModelLoaded, false},
    {DeviceExplorerItem, Shown::ModelLoaded, false},
};

std::unique_ptr<Form> openModelImage()
{
    return FormTable::create(form_key::ModelImage, nullptr);
}

const MenuItem& itemOf(const Entry& entry)
{
    static const MenuItem modelImage{openModelImage, &modelPicture(ModelPicture::MenuImage),
                                     TextId::ModelImageColors, form_key::ModelImage};
    // The looked-up item is dereferenced unchecked, so each id in the table above must exist in
    // the menu tables.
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

ModelMenuForm::ModelMenuForm() : MenuPageForm(TextId::Model)
{
    buildList();
    focusRememberedEntry();
}

bool ModelMenuForm::handleEvent(int event, int repeat)
{
    const bool handled = MenuPageForm::handleEvent(event, repeat);
    // Rebuilding here rather than in the link's handler avoids clearing the links while one of
    // them may still be at work.
    if (handled && event == KEY_ENTER && rebuildPending_) {
        buildList();
    }
    return handled;
}

void ModelMenuForm::buildList()
{
    Frame* page = list();
    // Has to be read before clear() removes the children it refers to.
    const int focused = page->focusIndex;
    page->clear();

    bool loaded = false;
    bool mixedSwash = false;
    {
        // Both facts are read under one lock, so they describe the same model; it is released
        // before any entry is created.
        const ModelEdit read(appConfig().model);
        loaded = read.model().runtime.runState != Model::RunNone;
        mixedSwash = hasMixedSwash(read.model());
    }

    for (const Entry& entry : entries) {
        if (!isShown(entry.shown, loaded, mixedSwash)) {
            continue;
        }
        Link* link = addEntry(itemOf(entry));
        if (link && entry.rebuildsOnClose) {
            link->notifyHandler = [this] { rebuildPending_ = true; };
        }
    }

    // The position is kept, not the entry: if Swash Mix at index 6 disappears, the focus lands on
    // Servo Setup. When the position no longer exists or cannot take the focus, the first entry
    // gets it.
    FormComponent* entry = focused >= 0 ? page->childAt(focused) : nullptr;
    if (!entry || !entry->focus()) {
        page->focusChild(true, 0);
    }
    rebuildPending_ = false;
}
