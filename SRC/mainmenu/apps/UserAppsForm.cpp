#include "mainmenu/apps/UserAppsForm.h"

#include "platform/Locale.h"

UserAppsForm::UserAppsForm()
{
    setTitle(&appLocale().text(TextId::UserApplications));
}
