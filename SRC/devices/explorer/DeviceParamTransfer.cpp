/*
 * Packs parameters into size-limited requests and files the answers back into the description's
 * parameters by address. Parameter flags are the only state carried from pass to pass: they select
 * what a stage sends, and applyAnswer changes them when the device replies, so an unanswered
 * parameter is picked up again by a later pass. Payload does the packing for all three stages and
 * merges neighbouring addresses into one group to save header bytes.
 */
#include "devices/explorer/DeviceParamTransfer.h"

#include "devices/desc/DeviceDescription.h"
#include "devices/registry/DeviceRegistry.h"

#include <cstring>

namespace {

constexpr uint16_t ReadGivenUp = DevParam::FlagC;
// Clears the three lowest flag bits, after which ReadGivenUp is set.
constexpr uint16_t KeptWhenGivenUp = 0xFFF8;
constexpr int MaxMembers = DeviceRegistry::MaxPayload;

} // namespace

// One request being put together: its bytes, the answer size it asks for
// and the parameters it carries.
class DeviceParamTransfer::Payload
{
public:
    explicit Payload(bool withValues) : withValues_(withValues) {}

    // Adds the parameter to the last group when it follows it, else as a
    // new group; false (nothing added) when the limit would be passed.
    bool add(DevParam& param, uint8_t limit)
    {
        const uint8_t size = param.size;
        // Merging saves a header: 2-byte parameters at 0x10 and 0x12 make one group of count 4 and
        // an answer of 3 + 4 = 7 bytes, where two groups would take 10. The count is a single
        // byte, hence the 0xFF check.
        if (contiguous_ && param.addr == nextAddr_ && answerSize_ + size <= limit &&
            bytes_[lastGroup_ + 2] + size <= 0xFF) {
            bytes_[lastGroup_ + 2] = static_cast<uint8_t>(bytes_[lastGroup_ + 2] + size);
        } else {
            // The header is counted because the answer repeats it for each group. Nothing has been
            // changed yet at this point, so the caller can queue the payload and offer the same
            // parameter again.
            if (answerSize_ + GroupHeader + size > limit)
                return false;
            lastGroup_ = length_;
            bytes_[length_++] = static_cast<uint8_t>(param.addr);
            bytes_[length_++] = static_cast<uint8_t>(param.addr >> 8);
            bytes_[length_++] = size;
            answerSize_ += GroupHeader;
        }
        answerSize_ += size;
        if (withValues_) {
            // Low byte first; i & 3 keeps the shift below 32 for sizes above four.
            for (uint8_t i = 0; i < size; ++i)
                bytes_[length_++] = static_cast<uint8_t>(param.value >> (8 * (i & 3)));
        }
        // Only the pointer is kept, so the description must not be reloaded while a payload is in
        // use.
        members_[memberCount_++] = &param;
        contiguous_ = true;
        nextAddr_ = static_cast<uint16_t>(param.addr + size);
        return true;
    }
    // The next parameter does not continue the last group.
    void breakRun() { contiguous_ = false; }
    // Starts over as an empty payload of the same kind, read or write.
    void clear() { *this = Payload(withValues_); }
    bool isEmpty() const { return length_ == 0; }
    const uint8_t* bytes() const { return bytes_; }
    uint8_t length() const { return length_; }
    int memberCount() const { return memberCount_; }
    DevParam& member(int i) const { return *members_[i]; }

private:
    bool withValues_;
    uint8_t bytes_[DeviceRegistry::MaxPayload] = {};
    uint8_t length_ = 0;
    uint8_t answerSize_ = 0;
    uint8_t lastGroup_ = 0;
    bool contiguous_ = false;
    uint16_t nextAddr_ = 0;
    DevParam* members_[MaxMembers] = {};
    int memberCount_ = 0;
};

DeviceParamTransfer::DeviceParamTransfer(DeviceDescription& description, DeviceRegistry& registry,
                                         uint32_t deviceId)
    : description_(description), registry_(registry), deviceId_(deviceId)
{
}

bool DeviceParamTransfer::queueRead(Payload& payload, bool countAttempts)
{
    // Attempts are counted only after the registry has taken the request, so a refusal does not
    // bring a parameter closer to being given up.
    if (!registry_.queueRead(payload.bytes(), payload.length(), deviceId_, RequestAttempts))
        return false;
    for (int i = 0; countAttempts && i < payload.memberCount(); ++i)
        ++payload.member(i).readAttempts;
    return true;
}

DeviceParamTransfer::PassResult DeviceParamTransfer::wantedReads()
{
    PassResult result;
    Payload payload(false);
    for (int i = 0; DevParam* param = description_.param(i); ++i) {
        if (!param->has(DevParam::FlagRead) || param->has(DevParam::FlagValid)) {
            // A skipped parameter ends the group, so the one after it gets a header of its own.
            payload.breakRun();
            continue;
        }
        // After ten queued requests without a valid value the parameter is given up, so one the
        // device never answers cannot hold back the later stages for good.
        if (param->readAttempts >= MaxReadRequests) {
            param->flags = static_cast<uint16_t>((param->flags & KeptWhenGivenUp) | ReadGivenUp);
            payload.breakRun();
            continue;
        }
        if (payload.add(*param, limit()))
            continue;
        // A full payload goes out and the walk continues, so this stage can queue several requests
        // in one pass. Parameters of a refused request keep their flags and are wanted again next
        // time.
        if (queueRead(payload, true))
            result.queued = true;
        else
            result.refused = true;
        payload.clear();
        payload.add(*param, limit());
    }
    if (!payload.isEmpty()) {
        if (queueRead(payload, true))
            result.queued = true;
        else
            result.refused = true;
    }
    return result;
}

DeviceParamTransfer::PassResult DeviceParamTransfer::refreshReads()
{
    PassResult result;
    Payload payload(false);
    for (int i = 0; DevParam* param = description_.param(i); ++i) {
        if (!param->has(DevParam::FlagReadRequested)) {
            payload.breakRun();
            continue;
        }
        // At most one refresh request goes out per pass. What did not fit keeps FlagReadRequested,
        // which applyAnswer clears, and waits for a later pass.
        if (!payload.add(*param, limit()))
            break;
    }
    if (!payload.isEmpty()) {
        result.queued = queueRead(payload, false);
        result.refused = !result.queued;
    }
    return result;
}

DeviceParamTransfer::PassResult DeviceParamTransfer::writes(bool live)
{
    // All three flags are needed: a parameter without a valid value is not written, even with a
    // write pending.
    constexpr uint16_t Wanted =
        DevParam::FlagValid | DevParam::FlagWrite | DevParam::FlagWritePending;
    PassResult result;
    Payload payload(true);
    for (int i = 0; DevParam* param = description_.param(i); ++i) {
        if ((param->flags & Wanted) != Wanted) {
            payload.breakRun();
            continue;
        }
        result.wrote = true;
        // The rest stays pending for a later pass. Queuing does not clear FlagWritePending either;
        // a confirming answer does that in applyAnswer.
        if (!payload.add(*param, limit()))
            break;
    }
    if (!payload.isEmpty()) {
        const uint8_t mode = live ? WriteModeKeepAnswer | WriteModeLive : WriteModeKeepAnswer;
        result.queued = registry_.queueWrite(payload.bytes(), payload.length(), deviceId_,
                                             RequestAttempts, mode, false);
        result.refused = !result.queued;
    }
    return result;
}

DeviceParamTransfer::PassResult DeviceParamTransfer::requestPass(bool live)
{
    PassResult result = wantedReads();
    // Writes are reached only when neither read stage queued anything. The result of the last
    // stage then also carries the refusals of the two before it.
    if (result.queued)
        return result;
    const PassResult refresh = refreshReads();
    if (refresh.queued)
        return refresh;
    PassResult write = writes(live);
    write.refused = write.refused || result.refused || refresh.refused;
    return write;
}

DeviceParamTransfer::Filing DeviceParamTransfer::applyAnswer(const uint8_t* data, uint8_t length,
                                                             bool store)
{
    Filing filing;
    // Two bytes cannot hold even a group header. Such an answer lowers the limit for all later
    // requests from 22 to 20 bytes.
    if (length <= 2) {
        shortPackets = true;
        return filing;
    }
    int pos = 0;
    while (length - pos >= GroupHeader) {
        const auto start = static_cast<uint16_t>(data[pos] | data[pos + 1] << 8);
        const uint8_t count = data[pos + 2];
        pos += GroupHeader;
        int used = 0;
        while (used < count) {
            // One group can cover several parameters: start 0x10 with count 4 and 2-byte
            // parameters files 0x10, then 0x12.
            DevParam* param = description_.findParamByAddr(static_cast<uint16_t>(start + used));
            // Without a parameter the size of the value is unknown, so nothing after it can be
            // located. Values filed before this point stay.
            if (!param) {
                filing.unknownAddress = true;
                return filing;
            }
            // A value cut off by the end of the packet is dropped whole.
            if (pos + param->size > length)
                return filing;
            uint32_t answered = 0;
            std::memcpy(&answered, data + pos, param->size <= 4 ? param->size : 0);
            filing.known = true;
            if (store) {
                if (param->has(DevParam::FlagWritePending)) {
                    // The user's edit wins over a value read before it.
                    param->flags = static_cast<uint16_t>((param->flags | DevParam::FlagValid) &
                                                         ~DevParam::FlagReadRequested);
                } else {
                    // Only a first value or one asked for again is marked for display; other
                    // answers update the value without touching the widget.
                    const bool refresh =
                        !param->has(DevParam::FlagValid) || param->has(DevParam::FlagReadRequested);
                    param->value =
                        param->size == 1 || param->size == 2 || param->size == 4 ? answered : 0;
                    if (refresh)
                        param->flags |= DevParam::FlagDisplayStale;
                    param->flags = static_cast<uint16_t>(
                        (param->flags | DevParam::FlagValid) &
                        ~(DevParam::FlagWritePending | DevParam::FlagReadRequested));
                }
            } else {
                // Compares just the parameter's own bytes: size 2 gives 0xFFFF. Size 4 is handled
                // apart because shifting by 32 is undefined. If the user has changed the value
                // since it was sent, the answer differs, the write stays pending and the newer
                // value is sent.
                const uint32_t mask =
                    param->size >= 4 ? 0xFFFFFFFFu : (1u << (8 * param->size)) - 1;
                if (param->size == 3 || (param->value & mask) == (answered & mask))
                    param->flags =
                        static_cast<uint16_t>(param->flags & ~DevParam::FlagWritePending);
            }
            used += param->size;
            pos += param->size;
        }
    }
    return filing;
}
