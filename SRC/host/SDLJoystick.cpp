/*
 * Follows one controller through SDL by its GUID. scan rebuilds the list, opening devices briefly
 * to count their axes, buttons and hats, and setJoystick opens an entry of that list. processEvent
 * refreshes the open controller or, once the handle is gone, searches again for wantedGuid, which
 * outlives the loss. Only scan initialises SDL, so polling returns nothing before the first scan;
 * setJoystick runs one if needed.
 */
#include "host/SDLJoystick.h"

#include <SDL.h>

#include <QDebug>

namespace {

// Takes one reference on the joystick subsystem; SDL counts them, so a reader
// started while another user holds SDL releases only its own.
bool initialiseJoysticks()
{
    // SDL reads this hint while it initialises, so it has to be set before the subsystem is
    // started.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        qCritical() << "SDL_INIT_JOYSTICK is fail";
        return false;
    }
    return true;
}

void zeroStateMaps(Joystick* record)
{
    for (int i = 0; i < record->numAxes; ++i)
        record->axes.insert(static_cast<uint8_t>(i), 0);
    for (int i = 0; i < record->numButtons; ++i)
        record->buttons.insert(static_cast<uint8_t>(i), 0);
    for (int i = 0; i < record->numHats; ++i)
        record->hats.insert(static_cast<uint8_t>(i), 0);
}

} // namespace

SDLJoystick::SDLJoystick(QObject* parent) : QObject(parent) {}

SDLJoystick::~SDLJoystick()
{
    // The handle has to be closed while its subsystem is still up.
    clearCurrent();
    if (initialised_ && SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // The last user releases what SDL keeps beyond its subsystems (its
    // device-notification connection among them).
    if (initialised_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

void SDLJoystick::clearCurrent()
{
    if (current.handle)
        SDL_JoystickClose(current.handle);
    current = Joystick();
}

// Opens the listed controller as the current one and polls it once.
bool SDLJoystick::openCurrent(const Joystick& record)
{
    clearCurrent();
    SDL_Joystick* handle = SDL_JoystickOpen(record.index);
    if (!handle)
        return false;
    current = record;
    current.handle = handle;
    // The handle is already set, so this call takes the polling branch and cannot start a scan
    // inside a scan.
    processEvent();
    return true;
}

JoystickVector SDLJoystick::scan()
{
    joysticks.clear();
    if (!initialised_) {
        if (!initialiseJoysticks())
            return joysticks;
        initialised_ = true;
    }
    clearCurrent();
    // No event loop runs here, so this update lets SDL notice plugged and removed devices before
    // they are counted.
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    for (int j = 0; j < count; ++j) {
        Joystick record;
        record.index = j;
        const char* name = SDL_JoystickNameForIndex(j);
        record.name = name ? QString::fromUtf8(name) : QString();
        char guid[64] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(j), guid, sizeof guid);
        record.guid = QString::fromLocal8Bit(guid);
        SDL_Joystick* handle = SDL_JoystickOpen(j);
        if (!handle) {
            qCritical() << "SDL_JoystickOpen is fail, index:" << j;
            return joysticks;
        }
        record.numAxes = SDL_JoystickNumAxes(handle);
        record.numButtons = SDL_JoystickNumButtons(handle);
        record.numHats = SDL_JoystickNumHats(handle);
        SDL_JoystickClose(handle);
        zeroStateMaps(&record);
        joysticks.append(record);
        qDebug().noquote() << QString::asprintf(
            "idx: %d, GUID: %s name: %s (axes: %d, buttons: %d, hats: %d)", j, guid,
            record.name.toUtf8().constData(), record.numAxes, record.numButtons, record.numHats);
        // Controllers of one model can share a GUID; the first one that opens wins, as the handle
        // is then set.
        if (!current.handle && record.guid == wantedGuid)
            openCurrent(record);
    }
    return joysticks;
}

void SDLJoystick::setJoystick(const QString& GUID)
{
    // This scan still looks for the previous wantedGuid; the new one is matched against the list
    // below.
    if (!initialised_)
        scan();
    clearCurrent();
    // Kept even when no entry matches, so that processEvent can find the controller once it is
    // plugged in.
    wantedGuid = GUID;
    for (const Joystick& record : joysticks) {
        if (record.guid == GUID) {
            openCurrent(record);
            return;
        }
    }
}

JoystickAxisMap SDLJoystick::processEvent()
{
    if (!initialised_)
        return {};
    SDL_JoystickUpdate();
    if (current.handle) {
        if (!SDL_JoystickGetAttached(current.handle)) {
            clearCurrent();
            return {};
        }
        for (int i = 0; i < current.numAxes; ++i)
            current.axes[static_cast<uint8_t>(i)] = SDL_JoystickGetAxis(current.handle, i);
        for (int i = 0; i < current.numButtons; ++i)
            current.buttons[static_cast<uint8_t>(i)] = SDL_JoystickGetButton(current.handle, i);
        for (int i = 0; i < current.numHats; ++i)
            current.hats[static_cast<uint8_t>(i)] = SDL_JoystickGetHat(current.handle, i);
    } else if (!wantedGuid.isEmpty()) {
        // With an invalid timer, a miss only starts it; the search comes on a poll more than 4000
        // ms later and repeats at that pace until a handle is open.
        if (!retryTimer.isValid()) {
            retryTimer.start();
        } else if (retryTimer.elapsed() > RetryMs) {
            retryTimer.restart();
            scan();
            if (current.handle)
                retryTimer.invalidate();
        }
    }
    return current.axes;
}

JoystickAxisMap SDLJoystick::getCurrentAxes()
{
    return current.axes;
}

bool SDLJoystick::selectPreferred()
{
    if (current.handle)
        return true;
    // An invalid timer means that no search has run here yet, so the first call searches at once.
    if (rescanTimer.isValid() && rescanTimer.elapsed() < RescanMs)
        return false;
    rescanTimer.start();
    const JoystickVector listed = scan();
    if (listed.isEmpty())
        return false;
    // Points into listed, this method's own copy, so it does not depend on the joysticks member
    // staying unchanged.
    const Joystick* chosen = &listed.first();
    for (const Joystick& record : listed) {
        if (record.name.startsWith("Orvo", Qt::CaseInsensitive)) {
            chosen = &record;
            break;
        }
    }
    qDebug().noquote() << "Set joystick " + chosen->name;
    setJoystick(chosen->guid);
    return current.handle != nullptr;
}
