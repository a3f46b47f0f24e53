#pragma once

#include "platform/RingBuffer.h"

#include <cstdint>

class QSerialPort;

// The PC serial port of Lua applications, apart from the device bus: one
// application opens a port, writes bytes and polls for received ones, which
// collect in the rx ring. The port is polled; no event loop runs it.
//
// Only names of ports the platform lists and pseudo-terminals ("pts/N",
// also given as "/dev/pts/N") are opened, so a name never leads out of
// /dev. Names are kept in an 8-byte field: 7 characters at most, enough for
// "ttyUSB0" or "pts/123". One process-wide instance; firmware thread only.
class UserSerialPort
{
public:
    static constexpr uint32_t BufferSize = 10000;
    static constexpr int PortNameSize = 8; // 7 characters and the terminator
    static constexpr char DefaultPortName[] = "COM1";

    static UserSerialPort& instance();

    UserSerialPort() = default;
    ~UserSerialPort();
    UserSerialPort(const UserSerialPort&) = delete;
    UserSerialPort& operator=(const UserSerialPort&) = delete;

    // Back to the start state: no port, empty rings without storage, no
    // name, not opened.
    void reset();
    // Creates the port and the two rings when needed and configures the
    // port; opened and mode are set on success.
    bool open(const char* name, int32_t baud, uint8_t mode);
    // Opens the named port (DefaultPortName when the name is missing or has
    // 8 characters or more) with 8 data bits, no parity, 1 stop bit and no
    // flow control, or only changes the baud rate of the port already open
    // under that name. False for a name that is neither listed nor a
    // pseudo-terminal, or when the port cannot be opened or set up.
    bool configure(const char* name, int32_t baud);
    // False when not opened or count is 0; otherwise writes the bytes
    // ("Unable to write serial data" in the log when that fails).
    bool write(const uint8_t* bytes, uint32_t count);
    // Reads the waiting bytes into rx (as many as fit); false when none
    // were waiting.
    bool poll();
    // Closes and deletes the port and empties the name; opened, mode and
    // the rings stay. True.
    bool close();
    // close(), then frees the rings' storage and clears opened.
    void release();

    bool createPort();
    bool setBaudRate(int32_t baud);
    bool initBuffers();

    // Received bytes waiting in rx, and taking them.
    uint32_t available() { return rx_.available(); }
    uint32_t read(uint8_t* destination, uint32_t count) { return rx_.read(destination, count); }

    bool isOpened() const { return opened_; }
    uint8_t mode() const { return mode_; }
    const char* portName() const { return portName_; }
    bool hasPort() const { return port_ != nullptr; }
    RingBuffer& rx() { return rx_; }

    // True for a name this port may open (see the class comment); the name
    // without a leading "/dev/" goes to out (PortNameSize bytes).
    static bool acceptPortName(const char* name, char* out);

private:
    QSerialPort* port_ = nullptr;
    RingBuffer rx_;
    RingBuffer tx_;
    bool opened_ = false;
    uint8_t mode_ = 0;
    char portName_[PortNameSize] = {};
};
