/*
 * Exchanges UDP datagrams with the X-Plane flight simulator from a polled tick. setControls only
 * stores the latest values; tick creates the sockets on its first enabled call, advances two
 * timers, drains what has arrived and then sends the stored values as two packets. A datagram from
 * the configured host zeroes the receive timer, and the connected flag falls once that timer
 * reaches 8000 ms. The methods share plain members without a lock, so they belong on one thread.
 */
#include "devices/xsim/XSim.h"

#include "platform/LittleEndian.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cstring>

namespace {

// Both limits are tested with >, so in whole milliseconds sending begins at 50 and the link counts
// as lost at 8000.
constexpr int64_t SendAfterMs = 49;
constexpr int64_t ConnectedForMs = 7999;
constexpr int WriteWaitMs = 1;
constexpr int HeaderSize = 5;
constexpr int ValueCount = 8;

} // namespace

XSim::XSim(const QString& address, uint16_t receivePort, uint16_t sendPort, bool enabled,
           QObject* parent)
    : QObject(parent), enabled_(enabled), address_(address), host_(address),
      receivePort_(receivePort), sendPort_(sendPort)
{
}

XSim::~XSim()
{
    // createSockets gives the sockets no parent, so they are freed here; both are still null if no
    // enabled tick ran.
    delete receiveSocket_;
    delete sendSocket_;
}

void XSim::setControls(float roll, float pitch, float yaw, float throttle)
{
    roll_ = roll;
    pitch_ = pitch;
    yaw_ = yaw;
    throttle_ = throttle;
}

void XSim::buildPacket(uint8_t* out, int32_t index, const float values[8])
{
    // out needs room for PacketSize bytes: 5 of header, 4 of index and 8 floats of 4 bytes make
    // 41.
    std::memcpy(out, "DATA0", HeaderSize);
    writeLe32(out + HeaderSize, static_cast<uint32_t>(index));
    for (int i = 0; i < ValueCount; ++i) {
        uint32_t bits = 0;
        // Copies the float's bits unconverted, so that writeLe32 can fix their byte order.
        std::memcpy(&bits, &values[i], sizeof bits);
        writeLe32(out + HeaderSize + 4 + 4 * i, bits);
    }
}

void XSim::createSockets()
{
    receiveSocket_ = new QUdpSocket;
    sendSocket_ = new QUdpSocket;
    // Listen on this machine only: the simulator's own loopback address
    // when it runs here, else every local IPv4 address (datagrams from
    // other senders are dropped on reading).
    const QHostAddress local = host_.isLoopback() ? host_ : QHostAddress(QHostAddress::AnyIPv4);
    receiveSocket_->bind(local, receivePort_);
    qDebug().noquote() << QStringLiteral("Please start X-Plane 10 manually, and make sure it is "
                                         "setup to output its data to host %1 UDP port %2")
                              .arg(address_)
                              .arg(receivePort_);
}

void XSim::tick(int32_t elapsedMs)
{
    if (!enabled_) {
        return;
    }
    if (!receiveSocket_) {
        createSockets();
    }
    const int64_t elapsed = elapsedMs > 0 ? elapsedMs : 0;
    sendTimer_ += elapsed;
    receiveTimer_ += elapsed;
    if (receiveSocket_->hasPendingDatagrams()) {
        readPending();
    }
    // Tested after reading, since a datagram accepted in this tick has already put the timer back
    // to 0.
    if (receiveTimer_ > ConnectedForMs) {
        connected_ = false;
    }
    if (sendTimer_ > SendAfterMs) {
        sendControls();
    }
}

void XSim::sendControls()
{
    if (!sendSocket_) {
        return;
    }
    // A negative throttle is sent as 0, and so is NaN, because the comparison fails for it.
    const float throttle = throttle_ > 0.0f ? throttle_ : 0.0f;
    const float surfaces[ValueCount] = {pitch_, roll_,     yaw_,      Unchanged,
                                        yaw_,   Unchanged, Unchanged, Unchanged};
    const float engines[ValueCount] = {throttle,  throttle,  throttle,  throttle,
                                       Unchanged, Unchanged, Unchanged, Unchanged};
    uint8_t packet[PacketSize];
    for (const auto& [index, values] :
         {std::pair{SurfacesIndex, surfaces}, std::pair{ThrottleIndex, engines}}) {
        buildPacket(packet, index, values);
        if (sendSocket_->writeDatagram(reinterpret_cast<const char*>(packet), PacketSize, host_,
                                       sendPort_) == -1) {
            qDebug().noquote() << "Error sending UDP packet to XPlane: " +
                                      sendSocket_->errorString() + "\n";
        }
    }
    sendSocket_->waitForBytesWritten(WriteWaitMs);
}

void XSim::readPending()
{
    while (receiveSocket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = receiveSocket_->receiveDatagram();
        if (datagram.senderAddress().isEqual(host_, QHostAddress::TolerantConversion)) {
            // Set before parsing, so even a datagram that parseData rejects keeps the link marked
            // as connected.
            receiveTimer_ = 0;
            connected_ = true;
            parseData(datagram.data());
        }
    }
}

int XSim::parseData(const QByteArray& datagram)
{
    if (!datagram.startsWith("DATA")) {
        return -1;
    }
    // A 77-byte datagram leaves 72 bytes, which is two records; a bare "DATA" leaves none and
    // returns 0.
    const QByteArray records = datagram.mid(HeaderSize);
    if (records.size() % RecordSize != 0) {
        qDebug().noquote() << "incorrect length of UDP packet: " + records.toHex(' ');
        return -1;
    }
    return static_cast<int>(records.size() / RecordSize);
}
