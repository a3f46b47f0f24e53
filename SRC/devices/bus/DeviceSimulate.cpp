/*
 * Runs the emulator's end of the serial device bus, one tick at a time. A tick looks after the
 * game controller and the X-Plane link, follows port errors and changes of the chosen port, reads
 * what has arrived and then sends. Received bytes pass through the FrameReceiver to the device
 * registry, and the registry supplies the next request, which a simulated device may answer in
 * place of the wire. The first instance registers itself as the current one and installs the hooks
 * through which the rest of the program reaches it.
 */
#include "devices/bus/DeviceSimulate.h"

#include "devices/bus/GameController.h"
#include "devices/bus/SafeSerialPort.h"
#include "devices/bus/SerialParameters.h"
#include "devices/registry/DeviceRegistry.h"
#include "devices/xsim/XSim.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/tick/ModelTick.h"
#include "platform/SerialTrafficLog.h"

#include <QDebug>

namespace {

constexpr qint32 BusBaudRate = 125000;
constexpr int ReadWaitMs = 0; // bytes that are not there yet come next tick
// A function output of 4000 becomes 1.0 for the link.
constexpr float OutputScale = 2.5e-4f;
constexpr int ReadChunk = 256;

DeviceSimulate* current = nullptr;
// Has to be set before the driver is built, because the constructor asks for a controller once.
// Without a factory there is no controller and the short channel block is sent.
GameControllerFactory controllerFactory = nullptr;

// Function ids the X-Plane link reads, each with the one used when the
// model has no such function (0: none).
struct XSimSource
{
    int16_t id;
    int16_t fallback;
};
constexpr XSimSource rollSource{1, 8};
constexpr XSimSource pitchSource{2, 9};
constexpr XSimSource yawSource{3, 11};
constexpr XSimSource throttleSource{4, 0};

// A model without function 1 takes its roll from function 8; when neither exists the control is 0.
float functionOutput(Model& model, XSimSource source)
{
    ModelFunction* function = model.findFunction(source.id);
    if (!function && source.fallback != 0) {
        function = model.findFunction(source.fallback);
    }
    return function ? model.functionRuntime(*function).output * OutputScale : 0.0f;
}

void parsePollData(const uint8_t* data, uint8_t length)
{
    appConfig().model.parseTelemetryPacket(data, length);
}

} // namespace

void setGameControllerFactory(GameControllerFactory factory)
{
    controllerFactory = factory;
}

GameController* createGameController()
{
    return controllerFactory ? controllerFactory() : nullptr;
}

DeviceSimulate::DeviceSimulate(QObject* parent) : QObject(parent)
{
    // A further instance stops here without creating anything; tick and the destructor test
    // registered_ and leave its members alone.
    if (current) {
        return;
    }
    settings_ = new SerialParameters(this);
    port_ = new SafeSerialPort(this);
    joystick_ = createGameController();
    xsim_ = new XSim(settings_->simAddr(), static_cast<uint16_t>(settings_->simPortRx()),
                     static_cast<uint16_t>(settings_->simPortTx()), settings_->simEnabled());
    // A direct connection runs the slot at once in the emitting thread, without waiting for an
    // event loop.
    connect(port_, &SafeSerialPort::openStatusChanged, settings_, &SerialParameters::setOpenStatus,
            Qt::DirectConnection);
    // The instance is made reachable last, because a tick uses the port, the settings and the link
    // without null checks.
    current = this;
    registered_ = true;
    SerialLink::publish(settings_);
    setDeviceLinkTick(&DeviceSimulate::tickInstance);
    setCommandWriter(&commandWriter_);
    deviceRegistry().setPollDataHandler(parsePollData);
}

DeviceSimulate::~DeviceSimulate()
{
    if (!registered_) {
        return;
    }
    // The ways in from outside are cut before the objects behind them are deleted.
    SerialLink::publish(nullptr);
    setDeviceLinkTick(nullptr);
    // A writer that someone else has installed since then stays in place.
    if (commandWriter() == &commandWriter_) {
        setCommandWriter(nullptr);
    }
    deviceRegistry().setPollDataHandler(nullptr);
    current = nullptr;
    if (port_->isOpen()) {
        port_->close();
    }
    // Deleting a child takes it off its parent's list, so QObject does not delete the port again.
    // The settings are left to the parent and outlive the port, whose signal they receive.
    delete port_;
    delete joystick_;
    delete xsim_;
}

DeviceSimulate* DeviceSimulate::instance()
{
    return current;
}

void DeviceSimulate::tickInstance(int32_t elapsedMs)
{
    if (current) {
        current->tick(elapsedMs);
    }
}

void DeviceSimulate::tick(int32_t elapsedMs)
{
    if (!registered_) {
        return;
    }
    selectGameController();
    feedXSim(elapsedMs);
    if (port_->isOpen()) {
        checkPortError();
    }
    // The count is read before the name, so a change arriving between the two still shows as a new
    // count next tick. Comparing the names then keeps a name that setPort itself stored from
    // reopening the port.
    const uint32_t portNameChanges = settings_->portNameChanges();
    if (portNameChanges != seenPortNameChanges_) {
        seenPortNameChanges_ = portNameChanges;
        const QString wanted = settings_->portName();
        if (wanted != portName_) {
            setPort(wanted);
        }
    }
    // The wait call lets the port collect new bytes here without an event loop.
    if (port_->isOpen() && (port_->bytesAvailable() > 0 || port_->waitForReadyRead(ReadWaitMs))) {
        receive();
    }
    sendFrame(elapsedMs);
}

void DeviceSimulate::selectGameController()
{
    if (!joystick_) {
        return;
    }
    // Scanning is repeated each tick until a controller is active, so one plugged in later is
    // found.
    if (joystick_->isActive()) {
        joystick_->processEvents();
        return;
    }
    const QList<GameControllerInfo> controllers = joystick_->scan();
    for (const GameControllerInfo& controller : controllers) {
        if (controller.name.startsWith(QStringLiteral("Orvo"), Qt::CaseInsensitive)) {
            joystick_->select(controller.id);
            qDebug().noquote() << "Set joystick " + controller.name;
            break;
        }
    }
    // Asks isActive again, so the first controller in the list is taken both when no name has the
    // preferred prefix and when selecting the preferred one did not make it active.
    if (!joystick_->isActive() && !controllers.isEmpty()) {
        joystick_->select(controllers.first().id);
        qDebug().noquote() << "Set joystick " + controllers.first().name;
    }
}

void DeviceSimulate::feedXSim(int32_t elapsedMs)
{
    // A disabled link stays disabled and never sends: the outputs are not
    // looked up.
    if (!xsim_->isEnabled()) {
        return;
    }
    Model& model = appConfig().model;
    xsim_->setControls(functionOutput(model, rollSource), functionOutput(model, pitchSource),
                       functionOutput(model, yawSource), functionOutput(model, throttleSource));
    xsim_->tick(elapsedMs);
}

void DeviceSimulate::checkPortError()
{
    const QSerialPort::SerialPortError error = port_->error();
    // Waits that run out of time report TimeoutError, which is normal with a wait of 0 ms.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) {
        return;
    }
    const QString text = port_->errorString();
    qDebug().noquote() << text;
    settings_->setErrorString(tr("<b>Serial port error:</b><br>%1").arg(text));
    // The empty name closes the port and replaces the stored choice, so the driver does not retry
    // until a port is chosen again.
    setPort(QString());
}

void DeviceSimulate::openPort()
{
    // The message is built before setPort clears portName_. That call returns early for an empty
    // name, so it does not come back here.
    if (!port_->isOpen() && !port_->open(QIODevice::ReadWrite)) {
        settings_->setErrorString(
            tr("Unable to open serial port %1.\nError: %2").arg(portName_, port_->errorString()));
        setPort(QString());
        return;
    }
    // Old requests are dropped, but the known devices stay in the list.
    deviceRegistry().reset(false);
    // A setting is written only if it differs, and the chain stops at the first failure, leaving
    // the later ones as they were.
    const bool parametersSet =
        (port_->baudRate() == BusBaudRate || port_->setBaudRate(BusBaudRate)) &&
        (port_->stopBits() == QSerialPort::OneStop || port_->setStopBits(QSerialPort::OneStop)) &&
        (port_->dataBits() == QSerialPort::Data8 || port_->setDataBits(QSerialPort::Data8)) &&
        (port_->parity() == QSerialPort::NoParity || port_->setParity(QSerialPort::NoParity)) &&
        (port_->flowControl() == QSerialPort::NoFlowControl ||
         port_->setFlowControl(QSerialPort::NoFlowControl)) &&
        (!port_->isBreakEnabled() || port_->setBreakEnabled(false));
    // The failed call leaves its error on the port; unless cleared, checkPortError would close the
    // port on the next tick.
    if (!parametersSet) {
        settings_->setErrorString(
            tr("Unable to set serial port parameters!\nError: %1").arg(port_->errorString()));
        // The port stays open with what could be set.
        port_->clearError();
        return;
    }
    // Text mode may translate line-end bytes, which would corrupt binary frames.
    if (port_->isTextModeEnabled()) {
        port_->setTextModeEnabled(false);
    }
}

void DeviceSimulate::setPort(const QString& name)
{
    if (port_->isOpen()) {
        port_->close();
    }
    // Both copies of the name are updated, so the next comparison in tick finds them equal.
    portName_ = name;
    port_->setPortName(name);
    settings_->setPortName(name);
    if (name.isEmpty()) {
        return;
    }
    qInfo().noquote() << "Set Port:" + name;
    openPort();
}

void DeviceSimulate::receive()
{
    char bytes[ReadChunk];
    qint64 count = 0;
    // Reads until nothing is left or an error returns -1. A frame cut off at the end of a chunk
    // continues with the next one, since receiver_ keeps its state.
    while ((count = port_->read(bytes, sizeof bytes)) > 0) {
        for (qint64 i = 0; i < count; ++i) {
            switch (receiver_.feed(static_cast<uint8_t>(bytes[i]))) {
            case FrameReceiver::Answer:
                // The packet lies in the receiver's own buffer, so it is handled before the next
                // byte is fed.
                deviceRegistry().handleAnswer(receiver_.packet(),
                                              static_cast<uint8_t>(receiver_.packetLength()));
                break;
            case FrameReceiver::CrcError:
                debugHexDump("CRC Error: ", receiver_.frame(),
                             static_cast<uint8_t>(receiver_.frameLength()));
                break;
            default:
                break;
            }
        }
    }
}

int DeviceSimulate::appendChannels(uint8_t* buffer, int offset) const
{
    int16_t axes[BusFrame::ChannelCount] = {};
    const bool active = joystick_ && joystick_->isActive();
    // Channels beyond the returned count get the centre value, not the zeros of the array.
    const int count = active ? joystick_->currentAxes(axes, BusFrame::ChannelCount) : 0;
    return BusFrame::appendChannelBlock(buffer, offset, active, axes, count);
}

bool DeviceSimulate::simulatedAnswer(const uint8_t* packet, uint8_t length)
{
    return simulated_.answer(packet, length, deviceRegistry());
}

bool DeviceSimulate::answerIfSimulated(const uint8_t* packet, uint8_t length)
{
    return length != 0 && simulatedAnswer(packet, length);
}

void DeviceSimulate::sendFrame(int32_t elapsedMs)
{
    DeviceRegistry& registry = deviceRegistry();
    registry.tick(elapsedMs);
    uint8_t length = 0;
    const uint8_t* packet = registry.nextPacket(&length);
    // A simulated answer uses up the tick: no channel frame goes out, even with an open port.
    if (packet && answerIfSimulated(packet, length)) {
        return;
    }
    // Without a port the frame would go nowhere: it is not built.
    if (!port_->isOpen()) {
        return;
    }
    uint8_t block[BusFrame::FullBlockSize];
    const int blockSize = appendChannels(block, 0);
    uint8_t frame[BusFrame::MaxOutputSize];
    // Without a request the length is 0 and the packet pointer is not read; the channel values
    // still go out.
    const int size = BusFrame::buildOutput(frame, packet, length, block, blockSize);
    if (size > 0 && port_->write(reinterpret_cast<const char*>(frame), size) > 0) {
        // Pushes the bytes out within this tick, waiting at most WriteWaitMs.
        port_->waitForBytesWritten(WriteWaitMs);
    }
}
