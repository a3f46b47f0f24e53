#include "lua/LuaExternalView.h"

#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"
#include "lua/LuaSandbox.h"
#include "platform/FileLayer.h"

#include <cctype>
#include <cstring>

namespace {

using lua_runtime::ExternalViewRequest;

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
void openFile(const char* path)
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
    case ViewKind::Page:
        pushModal(FormTable::create(form_key::HelpPage, path));
        break;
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

void openPendingExternal()
{
    ExternalViewRequest& request = externalViewRequest();
    if (!request.waiting)
        return;
    request.waiting = false;
    // The opened form runs ticks of its own, in which an application may
    // place a new request: the form keeps this copy.
    char path[ExternalViewRequest::PathBytes];
    std::memcpy(path, request.path, sizeof path);
    path[sizeof path - 1] = '\0';
    if (path[0] == ':')
        openFormKey(path);
    else
        openFile(path);
}

} // namespace lua_runtime
