#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>

struct _SDL_Joystick;

using JoystickAxisMap = QMap<uint8_t, int16_t>;

// One game controller as SDL lists it, with its last polled state.
struct Joystick
{
    int32_t index = -1; // SDL device index; -1 = none
    QString name;
    QString guid; // SDL's text form of the device GUID
    int32_t numAxes = 0;
    int32_t numButtons = 0;
    int32_t numHats = 0;
    _SDL_Joystick* handle = nullptr; // open controller; null = none
    JoystickAxisMap axes;            // axis -> -32768..32767
    QMap<uint8_t, uint8_t> buttons;  // button -> 0 or 1
    QMap<uint8_t, uint8_t> hats;     // hat -> SDL hat bits
};

using JoystickVector = QList<Joystick>;

// Game controllers through SDL2's joystick functions, polled without an SDL
// event loop. The device bus owns one on the firmware thread, chooses a
// controller by GUID and puts its axes into the channel frames. Only the
// controller in use is kept open; SDL's joystick subsystem is initialised
// once (without SDL's signal handlers) and shut down by the destructor.
class SDLJoystick : public QObject
{
    Q_OBJECT

public:
    // Wait before another search for a wanted controller that is missing.
    static constexpr int RetryMs = 4000;
    // Wait between two automatic searches while no controller is in use.
    static constexpr int RescanMs = 3000;

    explicit SDLJoystick(QObject* parent = nullptr);
    ~SDLJoystick() override;

    const Joystick& currentJoystick() const { return current; }
    bool hasController() const { return current.handle != nullptr; }

    // The device bus's choice of controller, paced to one search every
    // RescanMs while none is in use: the first whose name starts with
    // "Orvo" (any case), else the first listed. True when one is in use.
    bool selectPreferred();

public slots:
    // Initialises SDL's joystick subsystem and lists every controller; the
    // wanted one (setJoystick) becomes the current one when listed.
    JoystickVector scan();
    // Asks for the controller with this GUID and opens it when listed.
    void setJoystick(const QString& GUID);
    // Polls the current controller and returns its axes (empty when none or
    // when it was detached); retries the wanted one every RetryMs.
    JoystickAxisMap processEvent();
    // The current controller's axes without polling.
    JoystickAxisMap getCurrentAxes();

private:
    void clearCurrent();
    bool openCurrent(const Joystick& record);

    QElapsedTimer retryTimer;
    QElapsedTimer rescanTimer;
    Joystick current;
    QString wantedGuid;
    JoystickVector joysticks;
    bool initialised_ = false;
};
