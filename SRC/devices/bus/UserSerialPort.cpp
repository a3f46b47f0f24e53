/*
 * Runs one serial port without an event loop. open() prepares the port and the rings, then
 * configure() checks the name, opens the port and applies the line settings; poll() moves received
 * bytes into rx_, where read() takes them. portName_ is set only after a complete setup, which
 * lets configure() tell a baud change from a new port. opened_ is the application's view, kept
 * apart from the state of the QSerialPort.
 */
#include "devices/bus/UserSerialPort.h"

#include <QDebug>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <cctype>
#include <cstring>

namespace {

constexpr char DevicePrefix[] = "/dev/";
constexpr char PtyPrefix[] = "pts/";

const char* withoutDevicePrefix(const char* name)
{
    const size_t prefix = sizeof DevicePrefix - 1;
    return std::strncmp(name, DevicePrefix, prefix) == 0 ? name + prefix : name;
}

// Only digits may follow the prefix: "pts/3" passes, while "pts/" and "pts/3a" do not.
bool isPseudoTerminalName(const char* name)
{
    const size_t prefix = sizeof PtyPrefix - 1;
    if (std::strncmp(name, PtyPrefix, prefix) != 0 || name[prefix] == 0)
        return false;
    for (const char* p = name + prefix; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

// The list is fetched on every call, so a port plugged in later is found.
bool isListedPort(const char* name)
{
    const QString wanted = QString::fromUtf8(name);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.portName() == wanted)
            return true;
    }
    return false;
}

} // namespace

UserSerialPort& UserSerialPort::instance()
{
    static UserSerialPort port;
    return port;
}

UserSerialPort::~UserSerialPort()
{
    delete port_;
}

void UserSerialPort::reset()
{
    delete port_;
    port_ = nullptr;
    rx_.release();
    tx_.release();
    portName_[0] = 0;
    opened_ = false;
    mode_ = 0;
}

// name must not be null. The length test comes first because out holds only PortNameSize bytes; a
// refused name leaves out untouched.
bool UserSerialPort::acceptPortName(const char* name, char* out)
{
    name = withoutDevicePrefix(name);
    if (std::strlen(name) >= PortNameSize)
        return false;
    if (!isPseudoTerminalName(name) && !isListedPort(name))
        return false;
    std::strcpy(out, name);
    return true;
}

bool UserSerialPort::createPort()
{
    if (!port_)
        port_ = new QSerialPort;
    return true;
}

bool UserSerialPort::initBuffers()
{
    // A ring that already has a size is not set up again when the application reopens.
    if (rx_.size() == 0 && rx_.init(BufferSize) == 0)
        return false;
    return tx_.size() != 0 || tx_.init(BufferSize) != 0;
}

bool UserSerialPort::open(const char* name, int32_t baud, uint8_t mode)
{
    // Cleared first, so a failed reopening leaves write() refusing.
    opened_ = false;
    createPort();
    if (!initBuffers() || !configure(name, baud))
        return false;
    opened_ = true;
    mode_ = mode;
    return true;
}

bool UserSerialPort::setBaudRate(int32_t baud)
{
    return port_ && port_->setBaudRate(baud, QSerialPort::AllDirections);
}

bool UserSerialPort::configure(const char* name, int32_t baud)
{
    const char* given = name && *name ? name : DefaultPortName;
    // Measured without the prefix: "/dev/ttyUSB0" counts as 7 characters and is kept.
    if (std::strlen(withoutDevicePrefix(given)) >= PortNameSize)
        given = DefaultPortName;
    char chosen[PortNameSize] = {};
    if (!acceptPortName(given, chosen)) {
        qDebug().noquote() << "Refused serial port:" << QString::fromUtf8(given);
        return false;
    }
    createPort();
    if (std::strcmp(chosen, portName_) != 0) {
        // Emptied before the switch, so a failed opening does not leave the old name behind.
        portName_[0] = 0;
        if (port_->isOpen())
            port_->close();
        port_->setPortName(QString::fromUtf8(chosen));
    }
    if (port_->isOpen()) {
        qDebug().noquote() << "Setting baudrate: " + QString::number(baud);
        return setBaudRate(baud);
    }
    if (!port_->open(QIODevice::ReadWrite))
        return false;
    qDebug().noquote() << "Set Port: " + QString::fromUtf8(chosen);
    bool ok = port_->setStopBits(QSerialPort::OneStop);
    // The setter stands left of &&, so each setting is tried even after an earlier one failed.
    ok = setBaudRate(baud) && ok;
    ok = port_->setDataBits(QSerialPort::Data8) && ok;
    ok = port_->setParity(QSerialPort::NoParity) && ok;
    ok = port_->setFlowControl(QSerialPort::NoFlowControl) && ok;
    if (!ok) {
        // Left open, the port would take the baud-only branch on the next call and miss the other
        // settings.
        port_->close();
        return false;
    }
    std::strcpy(portName_, chosen);
    return true;
}

bool UserSerialPort::write(const uint8_t* bytes, uint32_t count)
{
    // port_ is tested as well because close() deletes the port but leaves opened_ set.
    if (!opened_ || count == 0 || !port_)
        return false;
    if (port_->write(reinterpret_cast<const char*>(bytes), count) != static_cast<qint64>(count)) {
        qDebug() << "Unable to write serial data";
        return false;
    }
    // Gives the port a chance to send at once; a wait of 0 ms does not hold up the firmware
    // thread.
    port_->waitForBytesWritten(0);
    return true;
}

bool UserSerialPort::poll()
{
    if (!port_)
        return false;
    port_->waitForReadyRead(0);
    const QByteArray data = port_->readAll();
    if (data.isEmpty())
        return false;
    qDebug().noquote() << "Read: " + QString::fromLatin1(data);
    rx_.write(reinterpret_cast<const uint8_t*>(data.constData()),
              static_cast<uint32_t>(data.size()));
    return true;
}

bool UserSerialPort::close()
{
    if (!port_)
        return true;
    if (port_->isOpen())
        port_->close();
    delete port_;
    port_ = nullptr;
    portName_[0] = 0;
    return true;
}

void UserSerialPort::release()
{
    close();
    rx_.release();
    tx_.release();
    opened_ = false;
}
