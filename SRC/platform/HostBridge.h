#pragma once

// The bridge between the desktop window (GUI thread) and the firmware thread.
// Every value that crosses between the two threads is declared here, with the
// way it crosses. Nothing else is shared: the firmware never touches a widget
// and the window never reads a firmware record; each side keeps its own state
// and exchanges only what is listed below.
//
//   keys              window -> firmware   atomic mask + scan counter
//   control positions window -> firmware   one relaxed atomic per widget
//   firmware view     firmware -> window   relaxed atomics, published per tick
//   status word       both                 atomic read-modify-write
//   display frame     firmware -> window   mutex-guarded frame + frame counter
//                                          + queued call per changed frame
//   frame on screen   window -> firmware   counter of the frame last painted,
//                                          atomic (release / acquire)
//   file request      both                 atomic flag (release/acquire) + path
//   window wake       firmware -> window   one queued call of the window's slot
//                                          pending at a time
//   serial port       both                 one mutex around the driver's settings
//   log text          firmware -> window   queued calls of the window's slot
//   thread end        firmware -> window   release / acquire at the end of the
//                                          thread (FirmwareThread::waitForEnd)
//                                          + the thread's queued `finished`
//                                          signal; then every firmware record
//                                          is the window thread's
//   Lua reload        window -> firmware   relaxed atomic flag, taken once
//   language choice   window -> firmware   a code under a mutex, taken once
//   speech state      tools -> firmware    relaxed atomic flag
//   JSON file slot    any thread           a mutex held from a file's opening
//                                          to its closing + atomic holder id

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class QByteArray;
class QObject;
class QString;
struct LanguageCode;

// --- Keys: window -> firmware ------------------------------------------------------
// The transmitter's buttons as one mask (bit values in gui/Keys.h). The window
// sets and clears bits with fetch_or / fetch_and (release); the firmware's key
// scan loads the mask (acquire) and then counts the scan in `buttonMaskScans`
// (fetch_add, release). The window holds a short press until the counter
// (acquire) shows that a scan has seen it. Firmware screens that test held
// keys load the mask relaxed: they need no more than a whole value.
inline std::atomic<uint32_t> buttonMask{0};
inline std::atomic<uint32_t> buttonMaskScans{0};

// --- Control positions: window -> firmware -----------------------------------------
// One widget position (slider or switch) as the window last set it. The window
// stores it on every change of the widget, the firmware's input sampling loads
// it; both relaxed, as each position stands alone.
class PublishedPosition
{
public:
    constexpr PublishedPosition() = default;
    constexpr explicit PublishedPosition(int32_t initial) : value_(initial) {}

    void publish(int32_t value) { value_.store(value, std::memory_order_relaxed); }
    int32_t read() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> value_{0};
};

// The firmware's view of the window's control widgets. The window installs
// itself with setHostInputs(); until then every input reads 0.
class HostInputs
{
public:
    // Inputs 0..7: the stick and lever sliders, 8..17: switches Sa..Sj,
    // 18 and 19: the Sk and Sl sliders.
    static constexpr int InputCount = 20;
    static constexpr int FirstSwitch = 8;
    static constexpr int SwitchCount = 10;

    virtual ~HostInputs() = default;
    // Raw position of the widget behind the input; 0 for any other index.
    // Called on the firmware thread; reads only published positions.
    virtual int inputValue(int index) = 0;
};

// Installs the inputs the firmware reads (null: none); they must outlive
// their use. The pointer itself is published with release / acquire.
void setHostInputs(HostInputs* inputs);
HostInputs* hostInputs();
// Raw position of input `index`; 0 while no inputs are installed.
int hostInputValue(int index);

// --- Firmware view: firmware -> window ---------------------------------------------
// What the window shows of the firmware's state: the hardware type of each
// switch widget and the RF command byte (the terminal-box buttons). The
// firmware publishes both once per tick from its own records; a switch type
// that changed wakes the window (WindowWake). The window reads only these
// copies. Relaxed: each value stands alone.
class FirmwareView
{
public:
    // Firmware thread.
    void publishSwitchType(int switchIndex, int32_t type);
    void publishRfCommand(uint8_t command) { rfCommand_.store(command, std::memory_order_relaxed); }

    // Window thread. Switch types start at 0 (no switch fitted); 0 for an
    // index outside 0..9.
    int32_t switchType(int switchIndex) const;
    uint8_t rfCommand() const { return rfCommand_.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> switchTypes_[HostInputs::SwitchCount] = {};
    std::atomic<uint8_t> rfCommand_{0};
};

// The one view.
FirmwareView& firmwareView();

// --- Status word: both threads -----------------------------------------------------
// The firmware's system status word; its bits are named in model/SystemStatus.h.
// The window sets the shutdown bit (StatusShutdown) and reads it; the
// firmware sets and clears the others and ends its loops once it reads the
// shutdown bit. Every change is one atomic read-modify-write and every read one
// atomic load (sequentially consistent).
//
// The word at start: RF power level 1 (bits 13-14).
inline constexpr uint16_t StatusWordAtStart = 0x2000;

uint16_t statusWordBits();
void setStatusWordBits(uint16_t bits, bool on);
void toggleStatusWordBits(uint16_t bits);
// Replaces the bits under `mask` with those of `value`.
void replaceStatusWordBits(uint16_t mask, uint16_t value);

// --- Display frame: firmware -> window ---------------------------------------------
// The last finished frame of the emulated 480 x 480 display as 32-bit words
// 0xFFRRGGBB (the layout of QImage::Format_RGB32), rows of 1920 bytes, top row
// first. The firmware converts the rows of each finished RGB888 frame that
// changed and the window paints the words in place, both under the frame's
// mutex, so neither sees half a frame. A frame that changed the pixels moves the frame counter
// (release) and, under the same mutex, queues a call of the receiver's `refresh` slot; the window
// repaints when the counter (acquire) moved since its last paint. The rows changed since the
// window last took them are kept under the same mutex, so the window repaints only those.
class PresentedFrame
{
public:
    static constexpr int Width = 480;
    static constexpr int Height = 480;
    static constexpr int PixelCount = Width * Height;
    // Bytes per row of the frame handed in (RGB888).
    static constexpr int SourceStride = Width * 3;
    // Bytes per row of the presented words.
    static constexpr int Stride = Width * int(sizeof(uint32_t));

    // Black.
    PresentedFrame();
    PresentedFrame(const PresentedFrame&) = delete;
    PresentedFrame& operator=(const PresentedFrame&) = delete;

    // Firmware thread: takes a finished RGB888 frame of Height rows of
    // SourceStride bytes; one more in serial() and a queued refresh of the
    // receiver when it differs from the frame before.
    void present(const uint8_t* frame);

    // Any thread: frames that changed the pixels so far.
    uint32_t serial() const { return serial_.load(std::memory_order_acquire); }

    // Window thread: the object whose `refresh` slot is called (queued) after
    // each changed frame; null for none. Once this returns, no call for an
    // earlier receiver is queued any more.
    void setReceiver(QObject* receiver);

    // Rows [first, end) of a frame; empty when first == end.
    struct Rows
    {
        int first = 0;
        int end = 0;

        bool isEmpty() const { return first >= end; }
    };

    // Window thread: the rows changed by the frames presented since the
    // last call (one span around all of them), and none again until the
    // next changed frame.
    Rows takeChangedRows();

    // Calls reader(const uint32_t* pixels) while holding the mutex.
    template <class Reader> void read(Reader&& reader) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reader(static_cast<const uint32_t*>(pixels_));
    }

    // Frames on screen: until a window says it paints the frames, every
    // frame counts as on screen once presented (no window: tests, tools).
    // Window thread: from now on a frame is on screen once paint() drew it.
    void awaitPainting() { painting_.store(true, std::memory_order_release); }
    // Window thread: read() for the window's paint; the frame it holds is
    // then on screen.
    template <class Painter> void paint(Painter&& painter)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        painter(static_cast<const uint32_t*>(pixels_));
        painted_.store(serial_.load(std::memory_order_relaxed), std::memory_order_release);
    }
    // Any thread: whether the frame that moved serial() to `frameSerial`, or
    // a later one, is on screen.
    bool onScreen(uint32_t frameSerial) const
    {
        if (!painting_.load(std::memory_order_acquire))
            return serial() - frameSerial < SerialHalfRange;
        return painted_.load(std::memory_order_acquire) - frameSerial < SerialHalfRange;
    }

private:
    // Serials compare across a wrap: `a` is at or after `b` when a - b is
    // below half the range.
    static constexpr uint32_t SerialHalfRange = 0x80000000u;

    uint32_t pixels_[PixelCount];
    // The frame presented last as it came in; firmware thread only.
    uint8_t last_[SourceStride * Height];
    // Rows changed since takeChangedRows(); under the mutex.
    Rows changed_;
    QObject* receiver_ = nullptr;
    mutable std::mutex mutex_;
    std::atomic<uint32_t> serial_{0};
    std::atomic<uint32_t> painted_{0};
    std::atomic<bool> painting_{false};
};

// --- File request: firmware -> window -> firmware ----------------------------------
// The firmware's request for the "Open json model file" dialog. The firmware
// stores 1 in the flag and waits; the window shows the dialog, stores the
// chosen path in the result (empty when cancelled) and then stores 0 in the
// flag (release). The firmware reads the result only after it loaded 0
// (acquire). The result is written only by the window while the flag is 1 and
// read only by the firmware after it is 0. gui/FileDialogRequest.h has the two
// sides of the exchange.
extern std::atomic<uint8_t> fileDialogRequested;
extern QString fileDialogResult;

// --- Window wake: firmware -> window -----------------------------------------------
// The window's timer stops while no key waits for the firmware, so what the
// window follows of the firmware wakes it instead: a switch type that changed,
// a file request, the serial link's driver starting or ending or its port
// opening, closing or being renamed. A wake queues one call of the receiver's
// slot "firmwareChanged"; wakes made before that call takes it add none.
namespace WindowWake {

// Window thread: the object whose "firmwareChanged" slot is called (queued);
// null for none. Once this returns, no call for an earlier receiver is queued
// any more.
void setReceiver(QObject* receiver);
// Any thread.
void wake();
// Window thread, first in the slot: a wake after this queues a new call.
void take();

} // namespace WindowWake

// --- Serial port: both threads -----------------------------------------------------
// The settings of the serial link driver, which lives on the firmware thread.
// Their fields are guarded by the settings' own lock.
class SerialLinkSettings
{
public:
    virtual ~SerialLinkSettings() = default;
    virtual QString portName() const = 0;
    virtual bool portOpen() const = 0;
    virtual void setPortName(const QString& name) = 0;
};

// What the window sees of the link: the driver publishes its settings while it
// exists, and every call below runs under one mutex, so the driver may end at
// any time. The X-Plane link's state does not cross: the firmware reads its
// settings from the same settings object.
namespace SerialLink {

struct Status
{
    bool driverExists = false;
    bool portOpen = false;
    std::string portName; // UTF-8
};

// Window thread: a snapshot of the link.
Status status();
// Window thread: asks the driver to switch to this port ("" = none) when it
// differs from the current one; the driver's next tick closes and opens the
// port. Nothing happens while there is no driver.
void choosePort(const QString& name);
// Firmware thread, by the link driver: its settings, or null when it ends.
void publish(SerialLinkSettings* settings);

} // namespace SerialLink

// --- Log text: firmware -> window --------------------------------------------------
// Text for the window's log console crosses as queued calls of the receiver's
// slot "appendLog" (QMetaObject::invokeMethod with Qt::QueuedConnection and one
// QString): the calls run on the window's thread in the order they were made,
// with no shared buffer. The receiver pointer is published with release /
// acquire.

// Window thread: the object whose "appendLog" slot receives the text (null:
// none; the text is then dropped).
void setLogReceiver(QObject* receiver);
// Any thread: queues one appendLog call with the text, as it is.
void sendLogText(const QString& text);

// --- Lua reload: window -> firmware ------------------------------------------------
// The window's reload button asks the firmware to reload the Lua applications
// at its next tick. The window stores the request, the firmware takes it
// (exchange); both relaxed, as the request carries no data. Requests made
// before one is taken count once.
namespace LuaReload {

// Window thread.
void request();
// Firmware thread: true once per request.
bool take();
// Firmware thread: whether a request waits to be taken.
bool pending();

} // namespace LuaReload

// --- Language choice: window -> firmware -------------------------------------------
// The language the Localization tool chose: its code (at most three bytes are
// kept), stored and taken under one mutex. The firmware takes it at its next
// tick and switches its texts; a later choice replaces one not taken yet.
namespace LanguageChoice {

// Window thread.
void request(const QByteArray& code);
// Firmware thread: true once per choice, with its code (zero-padded).
bool take(LanguageCode& code);

} // namespace LanguageChoice

// --- Speech state: tools -> firmware -----------------------------------------------
// Whether the voice recogniser is inside an utterance. The recogniser stores
// it on the thread that feeds it audio (the desktop's audio tester); the
// firmware's voice-command screens read it. Relaxed: the flag stands alone.
class PublishedFlag
{
public:
    void publish(bool on) { on_.store(on, std::memory_order_relaxed); }
    bool read() const { return on_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> on_{false};
};

// --- JSON file slot: any thread -----------------------------------------------------
// The JSON file source and sink (platform/JsonStream.h) share one open file. A
// thread holds the slot from opening a file until closing it; a thread that
// opens one meanwhile waits. The hold is one mutex, locked at the opening and
// unlocked at the closing; the holder's id is an atomic (sequentially
// consistent), so a thread can tell whether it holds the slot.
namespace JsonFileOwner {

// Waits for the slot unless this thread holds it already.
void acquire();
// Gives the slot up when this thread holds it.
void release();
bool isThisThread();

} // namespace JsonFileOwner
