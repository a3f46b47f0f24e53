#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>

class QUdpSocket;

// The link to the X-Plane flight simulator: while enabled, every firmware
// tick from 50 ms after start sends two "DATA0" datagrams (control surfaces,
// index 11, and the throttle of four engines, index 25) to the simulator.
// Datagrams the simulator sends are length-tested and not used; only those
// from the simulator's address are read. Lives on the firmware thread; the
// sockets are polled, no event loop is needed.
class XSim : public QObject
{
    Q_OBJECT

public:
    static constexpr int PacketSize = 41;
    static constexpr int RecordSize = 36;
    static constexpr int32_t SurfacesIndex = 11;
    static constexpr int32_t ThrottleIndex = 25;
    static constexpr float Unchanged = -999.0f;

    // Stores the settings; creates no socket.
    XSim(const QString& address, uint16_t receivePort, uint16_t sendPort, bool enabled,
         QObject* parent = nullptr);
    ~XSim() override;

    // The model's outputs, -1.0..1.0.
    void setControls(float roll, float pitch, float yaw, float throttle);
    // The per-tick work: nothing while disabled; sockets on the first call;
    // reads what arrived, then sends once 50 ms have passed since start.
    void tick(int32_t elapsedMs);
    // Sends both datagrams; a failure is logged and the next tick tries again.
    void sendControls();
    // Reads every waiting datagram from the simulator.
    void readPending();
    // Tests a datagram: "DATA", one byte, then 36-byte records. Returns the
    // number of records, -1 for a datagram of the wrong length (logged) or
    // of another kind.
    int parseData(const QByteArray& datagram);

    // "DATA0", the index and eight floats, little-endian.
    static void buildPacket(uint8_t* out, int32_t index, const float values[8]);

    bool isEnabled() const { return enabled_; }
    bool hasSockets() const { return receiveSocket_ != nullptr; }
    // A datagram arrived within the last 8000 ms.
    bool isConnected() const { return connected_; }

private:
    void createSockets();

    bool enabled_;
    QString address_;
    QHostAddress host_;
    uint16_t receivePort_;
    uint16_t sendPort_;
    QUdpSocket* receiveSocket_ = nullptr;
    QUdpSocket* sendSocket_ = nullptr;
    int64_t sendTimer_ = 0;
    int64_t receiveTimer_ = 0;
    bool connected_ = false;
    float roll_ = 0;
    float pitch_ = 0;
    float yaw_ = 0;
    float throttle_ = 0;
};
