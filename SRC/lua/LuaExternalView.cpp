#include "lua/LuaExternalView.h"

#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"
#include "gui/help/PageCostAccount.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaCallFrames.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaSandbox.h"
#include "platform/FileLayer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace {

using namespace lua_runtime;

enum class ViewKind
{
    None,
    Picture,
    Page,
};

struct ExtensionView
{
    const char* extension; // upper case
    ViewKind kind;
};

constexpr ExtensionView ExtensionViews[] = {
    {"PNG", ViewKind::Picture}, {"JPG", ViewKind::Picture}, {"JPEG", ViewKind::Picture},
    {"HTM", ViewKind::Page},    {"HTML", ViewKind::Page},   {"TXT", ViewKind::Page},
};

ViewKind viewOfExtension(const char* upperPath)
{
    const char* extension = fileExtension(upperPath);
    for (const ExtensionView& view : ExtensionViews)
        if (std::strcmp(view.extension, extension) == 0)
            return view.kind;
    return ViewKind::None;
}

// Forms of the loop itself, never opened on an application's request.
constexpr AnyFormKey LoopForms[] = {form_key::HeaderBar, form_key::Boot, form_key::HomeScreen,
                                    form_key::PowerOff};

bool isLoopForm(const char* name)
{
    for (const AnyFormKey& key : LoopForms)
        if (std::strcmp(key.name(), name) == 0)
            return true;
    return false;
}

void pushModal(std::unique_ptr<Form> form)
{
    screenManager().pushForm(std::move(form), true);
}

// The applications whose views are open, innermost last.
int32_t openViews[MaxLuaApps] = {};
int openViewCount = 0;

bool isRunning(int32_t appId)
{
    const LuaApp* app = findApp(appId);
    return app && app->status == AppRunning;
}

// The opening of a page an application asked for, as a call of that
// application: a frame of its own on the application's budget for the
// tick, which is charged with what the firmware thread runs for it
// (reading the page's files, its parse and first layout); the check program
// runs in a process of its own, which nobody waits for. A budget past its
// limit stops the application as its calls stop.
class ApplicationPageAccount final : public PageCostAccount
{
public:
    explicit ApplicationPageAccount(int32_t appId) : appId_(appId) {}

    void begin() override
    {
        if (!luaState || !isRunning(appId_) ||
            !pushFrame(luaState, {FrameKind::Call, appId_, "openExternal"}))
            return;
        inFrame_ = true;
    }

    void end() override
    {
        if (!std::exchange(inFrame_, false))
            return;
        const FrameEnd frame = popFrame();
        LuaApp* app = findApp(appId_);
        if (frame.stopped && app && app->status == AppRunning) {
            reportAppStop(*app);
            releaseApp(*app);
        }
    }

private:
    int32_t appId_;
    bool inFrame_ = false;
};

// A form of the form table by its name, created as menus create it; unknown
// names open nothing.
void openFormKey(const char* name)
{
    const FormKey<void> key{name};
    if (!isLoopForm(name) && FormTable::registered(key))
        pushModal(FormTable::createWithoutArgument(key));
}

// A picture or page of the working folder. The extension decides in upper
// case; the file is opened by its own name (folders may be case-sensitive).
// A page opens on the account of the application that asked.
void openFile(const char* path, int32_t appId)
{
    if (!luaIsAppPath(path))
        return;
    char upper[ExternalViewRequest::PathBytes];
    std::size_t length = 0;
    for (; path[length] != '\0'; ++length)
        upper[length] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[length])));
    upper[length] = '\0';
    if (isAudioFileName(upper))
        return;
    switch (viewOfExtension(upper)) {
    case ViewKind::Picture:
        pushModal(FormTable::create(form_key::Images, path));
        break;
    case ViewKind::Page: {
        ApplicationPageAccount account(appId);
        pushModal(FormTable::create(form_key::HelpPage, {path, appId != 0 ? &account : nullptr}));
        break;
    }
    case ViewKind::None:
        break;
    }
}

} // namespace

namespace lua_runtime {

ExternalViewRequest& externalViewRequest()
{
    static ExternalViewRequest request;
    return request;
}

bool externalViewOpen(int32_t appId)
{
    return appId != 0 &&
           std::find(openViews, openViews + openViewCount, appId) != openViews + openViewCount;
}

bool requestExternalView(const char* path, size_t length)
{
    const int32_t appId = runningAppId();
    if (length >= ExternalViewRequest::PathBytes || externalViewOpen(appId))
        return false;
    ExternalViewRequest& request = externalViewRequest();
    std::memcpy(request.path, path, length + 1);
    request.appId = appId;
    request.waiting = true;
    return true;
}

void openPendingExternal()
{
    ExternalViewRequest& request = externalViewRequest();
    if (!request.waiting)
        return;
    request.waiting = false;
    // What Lua asked to show ends with it.
    if (luaEndPending())
        return;
    const int32_t appId = request.appId;
    if (appId != 0 && (!isRunning(appId) || externalViewOpen(appId) || openViewCount == MaxLuaApps))
        return;
    // The opened form runs ticks of its own, in which an application may
    // place a new request: the form keeps this copy.
    char path[ExternalViewRequest::PathBytes];
    std::memcpy(path, request.path, sizeof path);
    path[sizeof path - 1] = '\0';
    if (appId != 0)
        openViews[openViewCount++] = appId;
    if (path[0] == ':')
        openFormKey(path);
    else
        openFile(path, appId);
    if (appId != 0)
        --openViewCount;
}

} // namespace lua_runtime
