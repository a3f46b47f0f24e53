/*
 * Turns a help page index into a file for the selected language and shows it in a modal form. The
 * index selects a relative page from a fixed table, and the language code selects the folder it is
 * looked up in. openHelpPage creates the form, gives it the English page as fallback and pushes it
 * only if a page is loaded or still being checked. A failure known by then is reported here; a
 * later one is left to the form's own update.
 */
#include "gui/help/HelpPageOpener.h"

#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/help/HelpPageForm.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <cstring>

namespace {

constexpr int ToastSeconds = 3;

// Page of each help page index, relative to ./Help/<language>/.
constexpr const char* HelpPages[] = {
    nullptr,
    "mainmenu/advprops/wlessmod.htm", // 1
    "mainmenu/advprops/accelmtr.htm",
    "mainmenu/advprops/index.htm",
    "mainmenu/finetun/ailevtr.htm",
    "mainmenu/finetun/airdiff.htm",
    "mainmenu/tmrsnsr/alarms.htm",
    "apps/index.htm",
    "mainmenu/apps/audplyer.htm",
    "mainmenu/model/bconf1.htm",
    "mainmenu/model/bconf2.htm", // 10
    "mainmenu/model/bconf3.htm",
    "mainmenu/model/bconf4.htm",
    "rxset/binding.htm",
    "mainmenu/finetun/buttrfly.htm",
    "rxset/condev.htm",
    "mainmenu/system/config.htm",
    "mainmenu/apps/dataanal.htm",
    "intro/kvkw.htm",
    "mainmenu/finetun/deltamix.htm",
    "rxset/desc.htm", // 20
    "mainmenu/finetun/digitrim.htm",
    "mainmenu/tmrsnsr/disptele.htm",
    "mainmenu/finetun/dualexpo.htm",
    "rxset/failsafe.htm",
    "intro/featur.htm",
    "mainmenu/finetun/index.htm",
    "mainmenu/finetun/flgmodes.htm",
    "mainmenu/finetun/flgmtrm.htm",
    "mainmenu/apps/fmtuner.htm",
    "mainmenu/finetun/freemix.htm", // 30
    "mainmenu/apps/games.htm",
    "mainmenu/finetun/gyrogov.htm",
    "mainmenu/apps/imgsld.htm",
    "index.htm",
    "mainmenu/system/info.htm",
    "initset/initon.htm",
    "initset/index.htm",
    "rxset/install.htm",
    nullptr,
    "intro/index.htm", // 40
    "mainmenu/apps/orvobox.htm",
    nullptr,
    "mainmenu/advprops/logsw.htm",
    "mainmenu/index.htm",
    "mainmenu/tmrsnsr/mainscrt.htm",
    "mainmenu/apps/micphone.htm",
    "mainmenu/model/index.htm",
    "mainmenu/model/modelfx.htm",
    "mainmenu/model/modelimg.htm",
    "mainmenu/model/modelsel.htm", // 50
    "initset/nav.htm",
    "mainmenu/model/newmodel.htm",
    "mainmenu/advprops/othmopts.htm",
    "mainmenu/finetun/prgcrvs.htm",
    "rxset/rcsw.htm",
    "mainmenu/system/recvout.htm",
    "rxset/rftx.htm",
    "rxset/rngtest.htm",
    "rxset/index.htm",
    "mainmenu/tmrsnsr/sensrlog.htm", // 60
    "mainmenu/advprops/seqncr.htm",
    "mainmenu/model/servoasg.htm",
    "mainmenu/model/servobal.htm",
    "mainmenu/model/servocal.htm",
    "mainmenu/system/servorng.htm",
    "tipstrck/slcictrl.htm",
    "mainmenu/finetun/snaproll.htm",
    "mainmenu/advprops/sndevnt.htm",
    "mainmenu/advprops/sndpctrl.htm",
    "mainmenu/system/sndvol.htm", // 70
    "mainmenu/model/swashmix.htm",
    "mainmenu/advprops/swsetup.htm",
    "mainmenu/system/syssnd.htm",
    "mainmenu/system/index.htm",
    "intro/techsu.htm",
    "mainmenu/advprops/telectrl.htm",
    "tipstrck/thrtllck.htm",
    "mainmenu/finetun/thrtllim.htm",
    "mainmenu/tmrsnsr/timers.htm",
    "tipstrck/index.htm", // 80
    "mainmenu/tmrsnsr/index.htm",
    "initset/txoff.htm",
    "initset/txon.htm",
    "initset/txrst.htm",
    "mainmenu/system/usb.htm",
    "mainmenu/apps/userapps.htm",
    "mainmenu/tmrsnsr/vario.htm",
    "mainmenu/system/viewinpt.htm",
    "mainmenu/advprops/voicecmd.htm",
    "mainmenu/tmrsnsr/voiceout.htm", // 90
    "mainmenu/finetun/vtailmix.htm",
};
constexpr int HelpPageCount = sizeof HelpPages / sizeof HelpPages[0];
// The position in the table is the page index, so an entry added or dropped in the middle would
// shift the pages after it. The check catches a changed count (0 to 91 makes 92), but not a
// changed order.
static_assert(HelpPageCount == 92);

constexpr const char* HelpLanguages[] = {"cz", "de", "en", "es", "fr",
                                         "it", "jp", "pt", "se", "zh"};

// Replaces what `out` held: "de" and "rxset/desc.htm" give "./Help/de/rxset/desc.htm".
void helpFolderPath(String* out, const char* language, const char* page)
{
    out->assign("./Help/");
    out->append(language);
    out->append('/');
    out->append(page);
}

} // namespace

// Returns the table's own string and not the setting's, so the pointer stays valid when the
// configuration changes. The comparison is exact: "de" is found, while "DE" ends up as "en".
const char* helpLanguageCode()
{
    const char* code = appConfig().languageCode;
    for (const char* known : HelpLanguages) {
        if (std::strcmp(code, known) == 0)
            return known;
    }
    return "en";
}

const char* helpPagePath(int index)
{
    // The range test comes first, so a negative or too large index never reaches the table; gaps
    // inside the table give null by their own entries.
    return index > 0 && index < HelpPageCount ? HelpPages[index] : nullptr;
}

void openHelpPage(int index)
{
    const char* page = helpPagePath(index);
    if (!page)
        return;
    String path;
    helpFolderPath(&path, helpLanguageCode(), page);
    std::unique_ptr<Form> created = FormTable::create(form_key::HelpPage, path.c_str());
    // The factory returns a plain Form, but fallBackTo and failed belong to HelpPageForm. The cast
    // also gives null when nothing was created, so one test covers both cases.
    auto* form = dynamic_cast<HelpPageForm*>(created.get());
    if (!form)
        return;
    String english;
    helpFolderPath(&english, "en", page);
    // Must come before the push: it tries the English page at once if the first could not be
    // loaded, and names the page for the form's own toast.
    form->fallBackTo(english.c_str(), page);
    // Not failed can also mean that a check is still running; the form then takes over and reports
    // a later refusal itself.
    if (!form->failed()) {
        screenManager().pushForm(std::move(created), true);
        return;
    }
    // Same text as the toast in HelpPageForm::update, needed here because a form that is not
    // pushed is destroyed on return.
    String message(appLocale().text(TextId::ErrorOpeningFile));
    message.append('\n');
    message.append(page);
    if (!form->refusal().isEmpty()) {
        message.append('\n');
        message.append(form->refusal());
    }
    setToastText(message.c_str(), ToastSeconds);
}
