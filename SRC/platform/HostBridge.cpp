/*
 * Holds the shared state through which the firmware and the rest of the program exchange control
 * positions, switch types, status bits, display frames, serial port settings, log text and
 * requests. State whose parts must agree, such as the changed rows or the requested language, sits
 * behind a mutex. Qt receivers are told of news by queued invocations, so the posting thread never
 * runs their code itself and may post while it holds a lock. A Lua reload or language request
 * waits in a slot of one until it is taken, so repeated requests merge or the latest one wins.
 */
#include "platform/HostBridge.h"

#include "platform/Locale.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <thread>
#include <utility>

std::atomic<uint8_t> fileDialogRequested{0};
QString fileDialogResult;

namespace {

std::atomic<HostInputs*> installedInputs{nullptr};
std::atomic<uint16_t> statusWord{StatusWordAtStart};
std::atomic<QObject*> logReceiver{nullptr};

std::mutex wakeMutex;
QObject* wakeReceiver = nullptr;
// True from the posting of a wake until take(), which keeps at most one wake outstanding per
// receiver.
bool wakePending = false;

std::mutex serialLinkMutex;
SerialLinkSettings* serialLinkSettings = nullptr;

std::atomic<uint8_t> luaReloadRequested{0};

std::mutex languageMutex;
bool languageRequested = false;
LanguageCode requestedLanguage{};

std::mutex jsonFileMutex;
// The thread that holds jsonFileMutex, or the default id while it is free. It lets a holder call
// acquire() again, which locking a std::mutex twice would not allow.
std::atomic<std::thread::id> jsonFileHolder;

} // namespace

// --- Control positions --------------------------------------------------------------

void setHostInputs(HostInputs* inputs)
{
    // Release here pairs with the acquire in hostInputs(): a thread that sees the pointer also
    // sees everything written to the object before it was installed.
    installedInputs.store(inputs, std::memory_order_release);
}

HostInputs* hostInputs()
{
    return installedInputs.load(std::memory_order_acquire);
}

int hostInputValue(int index)
{
    HostInputs* inputs = hostInputs();
    return inputs ? inputs->inputValue(index) : 0;
}

// --- Firmware view ------------------------------------------------------------------

void FirmwareView::publishSwitchType(int switchIndex, int32_t type)
{
    if (switchIndex < 0 || switchIndex >= HostInputs::SwitchCount)
        return;
    // Only the firmware thread stores: an unchanged type writes nothing.
    std::atomic<int32_t>& published = switchTypes_[switchIndex];
    if (published.load(std::memory_order_relaxed) == type)
        return;
    published.store(type, std::memory_order_relaxed);
    // Comes after the store: a receiver that calls take() before it reads the types either sees
    // this one or gets another wake.
    WindowWake::wake();
}

int32_t FirmwareView::switchType(int switchIndex) const
{
    if (switchIndex < 0 || switchIndex >= HostInputs::SwitchCount)
        return 0;
    return switchTypes_[switchIndex].load(std::memory_order_relaxed);
}

FirmwareView& firmwareView()
{
    static FirmwareView view;
    return view;
}

// --- Status word --------------------------------------------------------------------

uint16_t statusWordBits()
{
    return statusWord.load();
}

void setStatusWordBits(uint16_t bits, bool on)
{
    if (on) {
        statusWord.fetch_or(bits);
    } else {
        statusWord.fetch_and(static_cast<uint16_t>(~bits));
    }
}

void toggleStatusWordBits(uint16_t bits)
{
    statusWord.fetch_xor(bits);
}

void replaceStatusWordBits(uint16_t mask, uint16_t value)
{
    // A failed exchange reloads old, so the word is recomputed and changes other threads make
    // outside mask survive. With old 0x00F3, mask 0x000F and value 0x0025 the result is 0x00F5.
    uint16_t old = statusWord.load();
    while (!statusWord.compare_exchange_weak(
        old, static_cast<uint16_t>((old & ~mask) | (value & mask)))) {
    }
}

// --- Display frame ------------------------------------------------------------------

namespace {

constexpr uint32_t OpaqueWord = 0xFF000000u;
constexpr int SourceBytesPerPixel = 3;
static_assert(std::endian::native == std::endian::little, "convertRow loads little-endian words");

// One row of RGB888 bytes as 0xFFRRGGBB words. Each pixel is loaded as a
// little-endian word r | g << 8 | b << 16 (plus the next pixel's red, shifted
// out), which a byte swap of (word << 8) turns into r << 16 | g << 8 | b. The
// last pixel is assembled byte by byte so that no byte past the row is read.
void convertRow(const uint8_t* rgb, uint32_t* words)
{
    constexpr int Last = PresentedFrame::Width - 1;
    for (int x = 0; x < Last; ++x, rgb += SourceBytesPerPixel) {
        uint32_t word;
        std::memcpy(&word, rgb, sizeof word);
        // Bytes 11 22 33 followed by the next pixel's 44 load as 0x44332211; the shift gives
        // 0x33221100, the swap 0x00112233, and the result is 0xFF112233.
        words[x] = OpaqueWord | __builtin_bswap32(word << 8);
    }
    words[Last] = OpaqueWord | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

} // namespace

PresentedFrame::PresentedFrame()
{
    // Both buffers start as the same black picture, so a first frame that is all black counts as
    // unchanged and posts no refresh.
    std::fill(std::begin(pixels_), std::end(pixels_), OpaqueWord);
    std::memset(last_, 0, sizeof last_);
}

void PresentedFrame::present(const uint8_t* frame)
{
    // Rows are compared with the frame presented last (the firmware's own
    // copy, so an unchanged frame takes no lock); only the rows that differ
    // are converted, all under one hold of the lock.
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    for (int y = 0; y < Height; ++y) {
        const uint8_t* row = frame + y * SourceStride;
        uint8_t* last = last_ + y * SourceStride;
        if (std::memcmp(row, last, SourceStride) == 0)
            continue;
        if (!lock.owns_lock())
            lock.lock();
        std::memcpy(last, row, SourceStride);
        convertRow(row, pixels_ + y * Width);
        // The first changed row has to set the range, as an empty range has no bounds to widen.
        // Changes in rows 10 and 20 give {10, 21}: end is exclusive and the rows between are
        // included. The range keeps growing over several frames until takeChangedRows() empties
        // it.
        if (changed_.isEmpty())
            changed_ = {y, y + 1};
        changed_.first = std::min(changed_.first, y);
        changed_.end = std::max(changed_.end, y + 1);
    }
    if (!lock.owns_lock())
        return;
    serial_.fetch_add(1, std::memory_order_release);
    if (receiver_ != nullptr)
        QMetaObject::invokeMethod(receiver_, "refresh", Qt::QueuedConnection);
}

PresentedFrame::Rows PresentedFrame::takeChangedRows()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Reading and emptying under one hold of the lock leaves rows that change afterwards for the
    // next call.
    return std::exchange(changed_, Rows{});
}

void PresentedFrame::setReceiver(QObject* receiver)
{
    // present() posts under the same mutex, so once this returns no further refresh is posted to
    // the previous receiver.
    std::lock_guard<std::mutex> lock(mutex_);
    receiver_ = receiver;
}

// --- Serial port --------------------------------------------------------------------

namespace SerialLink {

Status status()
{
    // Held during the calls into the settings object, so publish(nullptr) waits for them and the
    // object is not used here once it returns.
    std::lock_guard<std::mutex> guard(serialLinkMutex);
    Status result;
    if (serialLinkSettings) {
        result.driverExists = true;
        result.portOpen = serialLinkSettings->portOpen();
        result.portName = serialLinkSettings->portName().toStdString();
    }
    return result;
}

void choosePort(const QString& name)
{
    std::lock_guard<std::mutex> guard(serialLinkMutex);
    if (serialLinkSettings && serialLinkSettings->portName() != name)
        serialLinkSettings->setPortName(name);
}

void publish(SerialLinkSettings* settings)
{
    {
        std::lock_guard<std::mutex> guard(serialLinkMutex);
        serialLinkSettings = settings;
    }
    // Called after the inner block has released serialLinkMutex, so the two mutexes are never held
    // together here.
    WindowWake::wake();
}

} // namespace SerialLink

// --- Window wake --------------------------------------------------------------------

namespace WindowWake {

void setReceiver(QObject* receiver)
{
    std::lock_guard<std::mutex> guard(wakeMutex);
    wakeReceiver = receiver;
    // A wake still pending went to the previous receiver. Left set, the flag would suppress every
    // wake to the new one, which has no reason to call take().
    wakePending = false;
}

void wake()
{
    std::lock_guard<std::mutex> guard(wakeMutex);
    if (wakeReceiver == nullptr || wakePending)
        return;
    wakePending = true;
    QMetaObject::invokeMethod(wakeReceiver, "firmwareChanged", Qt::QueuedConnection);
}

// The receiver must call this before it reads the state. Called afterwards, it could clear the
// flag for a change made in between, whose own wake was suppressed as already pending.
void take()
{
    std::lock_guard<std::mutex> guard(wakeMutex);
    wakePending = false;
}

} // namespace WindowWake

// --- Log text -----------------------------------------------------------------------

void setLogReceiver(QObject* receiver)
{
    logReceiver.store(receiver, std::memory_order_release);
}

void sendLogText(const QString& text)
{
    if (QObject* receiver = logReceiver.load(std::memory_order_acquire))
        QMetaObject::invokeMethod(receiver, "appendLog", Qt::QueuedConnection,
                                  Q_ARG(QString, text));
}

// --- Lua reload ---------------------------------------------------------------------

namespace LuaReload {

void request()
{
    luaReloadRequested.store(1, std::memory_order_relaxed);
}

bool take()
{
    // The exchange reads and clears in one step, so a request arriving meanwhile is either part of
    // this result or kept for the next call.
    return luaReloadRequested.exchange(0, std::memory_order_relaxed) != 0;
}

bool pending()
{
    return luaReloadRequested.load(std::memory_order_relaxed) != 0;
}

} // namespace LuaReload

// --- Language choice ----------------------------------------------------------------

namespace LanguageChoice {

void request(const QByteArray& code)
{
    const std::lock_guard<std::mutex> lock(languageMutex);
    // Clears the previous code first, so a shorter one does not keep the tail of a longer one.
    // Bytes beyond Locale::CodeMax are cut off.
    requestedLanguage = LanguageCode{};
    std::memcpy(requestedLanguage.code, code.constData(),
                std::min<size_t>(size_t(code.size()), Locale::CodeMax));
    languageRequested = true;
}

bool take(LanguageCode& code)
{
    const std::lock_guard<std::mutex> lock(languageMutex);
    if (!languageRequested)
        return false;
    code = requestedLanguage;
    languageRequested = false;
    return true;
}

} // namespace LanguageChoice

// --- JSON file slot -----------------------------------------------------------------

namespace JsonFileOwner {

bool isThisThread()
{
    // Reliable without the mutex: only this thread ever stores its own id, so other threads'
    // changes cannot make the comparison true.
    return jsonFileHolder.load() == std::this_thread::get_id();
}

void acquire()
{
    // Acquiring again does nothing and is not counted, so the first release() frees the slot
    // however often the thread acquired it.
    if (!isThisThread()) {
        jsonFileMutex.lock();
        jsonFileHolder.store(std::this_thread::get_id());
    }
}

void release()
{
    if (isThisThread()) {
        // Cleared before the unlock; done afterwards, it could wipe out the id of the next holder.
        jsonFileHolder.store(std::thread::id());
        jsonFileMutex.unlock();
    }
}

} // namespace JsonFileOwner
