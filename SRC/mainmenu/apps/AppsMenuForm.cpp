/*
 * Fills the Applications page once, in its constructor, and leaves the opening of screens to the
 * entries themselves. Three entries are taken from the shared menu table by id. The others pair an
 * icon and a caption with a small function that creates the form by key only when it is called.
 */
#include "mainmenu/apps/AppsMenuForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "mainmenu/MenuTables.h"
#include "mainmenu/apps/AppsMenuIcons.h"
#include "model/system/Config.h"

#include <cstring>

namespace {

// Menu-item ids (mainmenu/MenuTables.h) of the entries the menu shares with
// the user menu.
enum : int
{
    AudioPlayerItem = 37,
    OrvoboxItem = 38,
    DataAnalyzerItem = 50,
};

std::unique_ptr<Form> openSlideshow()
{
    return FormTable::create(form_key::Images, nullptr);
}

std::unique_ptr<Form> openMicrophone()
{
    return FormTable::create(form_key::Microphone);
}

std::unique_ptr<Form> openHelpIndex()
{
    return FormTable::create(form_key::HelpPage, nullptr);
}

std::unique_ptr<Form> openFileBrowser()
{
    return FormTable::create(form_key::FileBrowser);
}

std::unique_ptr<Form> openUserApps()
{
    return FormTable::create(form_key::UserApps);
}

// The help pages have no Chinese index.
bool helpShown()
{
    // Just the first two letters count, so a longer code that begins with "zh" drops the Help
    // entry too.
    return std::strncmp(appConfig().languageCode, "zh", 2) != 0;
}

} // namespace

AppsMenuForm::AppsMenuForm() : MenuPageForm(TextId::Applications)
{
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);

    // The results of menuItem are dereferenced at once, so these three ids must exist in the menu
    // table.
    addEntry(*menuItem(DataAnalyzerItem));
    addEntry(*menuItem(AudioPlayerItem));
    addEntry(*menuItem(OrvoboxItem));
    addEntry({openSlideshow, &appsMenuIcon(AppsMenuIcon::Slideshow), TextId::ImageSlideshow,
              form_key::Images});
    addEntry({openMicrophone, &appsMenuIcon(AppsMenuIcon::Microphone), TextId::Microphone,
              form_key::Microphone});
    if (helpShown())
        addEntry(
            {openHelpIndex, &builtinIcon(BuiltinIcon::Help), TextId::Help, form_key::HelpPage});
    addEntry({openFileBrowser, &appsMenuIcon(AppsMenuIcon::FileBrowser), TextId::FileBrowser,
              form_key::FileBrowser});
    addEntry({openUserApps, &appsMenuIcon(AppsMenuIcon::UserApps), TextId::UserApplications,
              form_key::UserApps});
    addAppEntries(AppMenuGroup);
    // The first entry gets the focus before the remembered one is looked up, and both steps need
    // the finished list.
    list()->focusChild(true, 0);
    focusRememberedEntry();
}
