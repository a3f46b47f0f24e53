#pragma once

#include "devices/bus/BusFrame.h"
#include "devices/bus/RegistryCommandWriter.h"
#include "devices/bus/SimulatedDevices.h"

#include <QObject>
#include <QString>

#include <cstdint>

class GameController;
class SafeSerialPort;
class SerialParameters;
class XSim;

// The emulator's end of the serial device bus. It owns the serial port, the
// game-controller reader and the X-Plane link, and once per firmware tick it
// selects a game controller, feeds the X-Plane link (while enabled), follows
// port errors and port changes made in the desktop window, decodes incoming
// frames and sends exactly one frame (none in a tick whose request a
// simulated device answered, and none built while no port is open).
// Exactly one instance exists, created and deleted on the firmware thread;
// while it lives it is the model's device-link tick, the command writer and
// the receiver of telemetry-poll data.
class DeviceSimulate : public QObject
{
    Q_OBJECT

public:
    // Waits for written bytes: the bus adds at most this much to a tick.
    static constexpr int WriteWaitMs = 1;

    // Does nothing more than QObject when an instance already exists.
    explicit DeviceSimulate(QObject* parent = nullptr);
    ~DeviceSimulate() override;

    // The registered instance, or null.
    static DeviceSimulate* instance();

    void tick(int32_t elapsedMs);
    // Opens the port named in the port object and sets its parameters;
    // failures are kept as the settings' error text.
    void openPort();
    // Closes the port, stores the new name (also in the settings store)
    // and opens it unless the name is empty.
    void setPort(const QString& name);
    // Reads every waiting byte through the frame receiver; good answers go
    // to the registry, CRC errors to the log.
    void receive();
    // Registry housekeeping, then at most one frame written.
    void sendFrame(int32_t elapsedMs);
    // Writes the channel block at the offset; returns the new end.
    int appendChannels(uint8_t* buffer, int offset) const;
    // True when a simulated device answered the packet (already filed).
    bool simulatedAnswer(const uint8_t* packet, uint8_t length);
    bool answerIfSimulated(const uint8_t* packet, uint8_t length);

    SerialParameters* settings() const { return settings_; }
    SafeSerialPort* port() const { return port_; }
    XSim* xsim() const { return xsim_; }
    const SimulatedDevices& simulatedDevices() const { return simulated_; }

private:
    static void tickInstance(int32_t elapsedMs);
    void selectGameController();
    void feedXSim(int32_t elapsedMs);
    void checkPortError();

    bool registered_ = false;
    QString portName_;                 // the port's current name as the settings give it
    uint32_t seenPortNameChanges_ = 0; // the settings' name read at this count
    SerialParameters* settings_ = nullptr;
    SafeSerialPort* port_ = nullptr;
    GameController* joystick_ = nullptr;
    XSim* xsim_ = nullptr;
    FrameReceiver receiver_;
    SimulatedDevices simulated_;
    RegistryCommandWriter commandWriter_;
};
