/*
 * Runs one file operation with a device as a state machine driven by tick(). A start call prepares
 * the local file or list, puts the name into buffer_ and queues the opening request; later ticks
 * move through receiving or sending and confirming to complete or failed. buffer_ and pending_
 * serve both directions: bytes still pending at the start of a step wait to be queued, and an
 * answer then overwrites them. init() has to come first, since the steps lock the model and use
 * the registry it stores.
 */
#include "devices/transfer/DeviceFileSession.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/LittleEndian.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

constexpr uint8_t EndMarkerLength = 5; // block number and "ENDF"
constexpr char EndMarker[] = "ENDF";
constexpr uint8_t ListEntryHeader = 5; // block number and the signed size

uint8_t openingType(uint8_t state)
{
    switch (state) {
    case FileStateDownloadOpening:
        return PKT_FILE_READ;
    case FileStateUploadOpening:
        return PKT_FILE_WRITE;
    case FileStateListOpening:
        return PKT_FILE_LIST;
    // Only the delete opening gets here, as sendOpening runs in opening states alone.
    default:
        return PKT_FILE_DELETE;
    }
}

bool isRunning(uint8_t state)
{
    return state != FileStateComplete && state != FileStateFailed && state != FileStateAborted;
}

} // namespace

int DeviceFileOrder::compare(const DeviceFileInfo& a, const DeviceFileInfo& b)
{
    if (a.isFolder() != b.isFolder())
        return a.isFolder() ? -1 : 1;
    return strcasecmp(a.name.c_str(), b.name.c_str());
}

DeviceFileSession::~DeviceFileSession()
{
    // LocalFile has no destructor of its own, so freeing it would leave the handle open.
    closeLocalFile();
}

void DeviceFileSession::init(Model* model, DeviceRegistry* registry)
{
    model_ = model;
    registry_ = registry;
    op_ = FileOpNone;
    state_ = FileStateComplete;
    block_ = 0;
    closeLocalFile();
    file_.reset();
    list_.reset();
    deviceId_ = 0;
    pending_ = 0;
    elapsed_ = 0;
}

int DeviceFileSession::listFolder(uint32_t deviceId, const char* folderName)
{
    if (op_ != FileOpNone || std::strlen(folderName) > MaxNameLength)
        return ResultUnsupported;
    // The list must exist before the first entry arrives, because receiveListEntry fails without
    // one.
    list_ = std::make_unique<DeviceFileList>();
    return open(FileOpList, FileStateListOpening, folderName, deviceId);
}

int DeviceFileSession::download(const char* deviceFileName, const char* localPath,
                                uint32_t deviceId, int32_t expectedSize)
{
    if (op_ != FileOpNone || std::strlen(deviceFileName) > MaxNameLength || expectedSize < 0)
        return ResultUnsupported;
    // The file stays in a local pointer until it has been opened, so a failure leaves the session
    // as it was.
    auto file = std::make_unique<LocalFile>();
    if (fileOpenWrite(localPath, &file->handle) != ResultOk)
        return ResultOpenFailed;
    file->open = true;
    // Used for progress only; the end of the download is decided by the device's end packet.
    file->total = static_cast<uint32_t>(expectedSize);
    file_ = std::move(file);
    return open(FileOpDownload, FileStateDownloadOpening, deviceFileName, deviceId);
}

int DeviceFileSession::upload(const char* localPath, const char* deviceFileName, uint32_t deviceId)
{
    if (op_ != FileOpNone || std::strlen(deviceFileName) > MaxNameLength)
        return ResultUnsupported;
    auto file = std::make_unique<LocalFile>();
    if (fileOpenRead(localPath, &file->handle) != ResultOk)
        return ResultOpenFailed;
    file->open = true;
    file->total = fileSize(&file->handle);
    file_ = std::move(file);
    return open(FileOpUpload, FileStateUploadOpening, deviceFileName, deviceId);
}

int DeviceFileSession::deleteFile(const char* deviceFileName, uint32_t deviceId)
{
    if (op_ != FileOpNone || std::strlen(deviceFileName) > MaxNameLength)
        return ResultUnsupported;
    return open(FileOpDelete, FileStateDeleteOpening, deviceFileName, deviceId);
}

// Shared start of the four operations. It reports success even if the request could not be queued
// yet, because the name stays pending and tick() tries again.
int DeviceFileSession::open(uint8_t op, uint8_t state, const char* name, uint32_t deviceId)
{
    op_ = op;
    state_ = state;
    // The first data block received, or the first acknowledgement of an upload, must carry number
    // 1.
    block_ = 1;
    // The terminator is sent too: a name of 3 characters makes 4 pending bytes.
    pending_ = static_cast<uint8_t>(std::strlen(name) + 1);
    std::memcpy(buffer_, name, pending_);
    elapsed_ = 0;
    deviceId_ = deviceId;
    // A delete leaves discovery running. The lock ends with this block, before sendOpening takes
    // its own.
    if (op != FileOpDelete) {
        const ModelEdit lock(*model_);
        registry_->setDiscoveryEnabled(false);
    }
    sendOpening();
    return ResultOk;
}

bool DeviceFileSession::tick(int32_t elapsedMs)
{
    // Tested before the time is added, so the tick that reaches the limit still does its step.
    // With ticks of 300 ms and no answer the count goes 300, 600, 900, 1000, and the fifth tick
    // fails. Taking an answer while receiving or sending sets it back to 0.
    if (elapsed_ >= AnswerTimeoutMs) {
        if (!isRunning(state_))
            return false;
        releaseTarget();
        state_ = FileStateFailed;
        return true;
    }
    elapsed_ = static_cast<uint16_t>(
        std::min<int32_t>(elapsed_ + std::max(elapsedMs, 0), AnswerTimeoutMs));
    switch (state_) {
    case FileStateDownloadOpening:
    case FileStateUploadOpening:
    case FileStateListOpening:
    case FileStateDeleteOpening:
        return sendOpening();
    case FileStateReceiving:
        return receiveBlocks();
    case FileStateSending:
        return sendBlocks();
    case FileStateConfirming:
        return confirmEnd();
    default:
        return false;
    }
}

bool DeviceFileSession::sendOpening()
{
    if (pending_ == 0)
        return fail();
    const uint8_t type = openingType(state_);
    // If the request is refused, the state stays and the next tick repeats it. A delete also goes
    // to receiving, where its answer is taken.
    if (queuePending(type, deviceId_, RequestAttempts))
        state_ = type == PKT_FILE_WRITE ? FileStateSending : FileStateReceiving;
    return false;
}

bool DeviceFileSession::receiveBlocks()
{
    // A waiting acknowledgement goes out first, as the next answer would overwrite it in buffer_.
    if (pending_ != 0) {
        queuePending(PKT_FILE_ACK, 0, RequestAttempts);
        return false;
    }
    if (takeAnswer(PKT_FILE_DATA, 0)) {
        elapsed_ = 0;
        // The end is a packet with no data after the block number, or the number followed by
        // "ENDF".
        if (pending_ < 2 ||
            (pending_ == EndMarkerLength && std::memcmp(buffer_ + 1, EndMarker, 4) == 0)) {
            state_ = FileStateConfirming;
            // A finished download closes its file here, while a listing is kept for the caller to
            // read.
            if (op_ == FileOpDownload)
                releaseTarget();
            pending_ = 0;
            return true;
        }
        if (op_ == FileOpDownload)
            return receiveFileBlock();
        if (op_ == FileOpList)
            return receiveListEntry();
        pending_ = 0;
        return false;
    }
    if (takeAnswer(PKT_FILE_ERROR, 0)) {
        elapsed_ = 0;
        return fail();
    }
    if (takeAnswer(PKT_FILE_DELETE, deviceId_)) {
        elapsed_ = 0;
        // The delete succeeded only if the first answer byte is 0.
        if (pending_ == 0 || buffer_[0] != 0)
            return fail();
        pending_ = 0;
        state_ = FileStateConfirming;
        return true;
    }
    return false;
}

bool DeviceFileSession::receiveFileBlock()
{
    // Blocks must arrive in order; one with another number ends the transfer instead of being
    // skipped.
    if (!file_ || buffer_[0] != block_)
        return fail();
    // The end test has let through packets of 2 bytes or more, so at least one data byte follows
    // the block number.
    const uint32_t count = pending_ - 1u;
    if (fileWrite(buffer_ + 1, count, &file_->handle) != ResultOk)
        return fail();
    file_->done += count;
    requestNextBlock();
    return false;
}

bool DeviceFileSession::receiveListEntry()
{
    // Layout: block number, four size bytes, then the name with its terminator. The last byte must
    // be 0 because the name is read as a C string below. A packet of 10 bytes holds a name of up
    // to 4 characters in bytes 5 to 8.
    if (!list_ || buffer_[pending_ - 1] != 0 || buffer_[0] != block_ || pending_ <= ListEntryHeader)
        return fail();
    DeviceFileInfo entry;
    const int32_t size = static_cast<int32_t>(readLe32(buffer_ + 1));
    // A negative size marks a folder, whose size stays 0.
    if (size < 0)
        entry.attributes = FileAttributeFolder;
    else
        entry.size = static_cast<uint32_t>(size);
    entry.name = reinterpret_cast<const char*>(buffer_ + ListEntryHeader);
    list_->append(std::move(entry)); // dropped when the list cannot grow
    requestNextBlock();
    return false;
}

// Each acknowledgement releases the next block. A file of 45 bytes goes out as blocks 2, 3 and 4
// with 20, 20 and 5 bytes, then block 5 without data; the acknowledgement of block 5 leads to
// confirming.
bool DeviceFileSession::sendBlocks()
{
    if (pending_ != 0) {
        queuePending(PKT_FILE_DATA, 0, RequestAttempts);
        return false;
    }
    if (takeAnswer(PKT_FILE_ACK, 0)) {
        elapsed_ = 0;
        if (pending_ == 0 || buffer_[0] != block_)
            return fail();
        // The file was released when the empty last block was built, so this acknowledgement is
        // for that block.
        if (!file_) {
            state_ = FileStateConfirming;
            pending_ = 0;
            return true;
        }
        ++block_;
        buffer_[0] = block_;
        uint32_t count = 0;
        if (fileRead(buffer_ + 1, BlockBytes, &file_->handle, &count) != ResultOk)
            return fail();
        file_->done += count;
        if (count == 0) {
            closeLocalFile();
            file_.reset();
        }
        pending_ = static_cast<uint8_t>(count + 1);
        // If this is refused, pending_ stays set and the next tick queues the same block again.
        queuePending(PKT_FILE_DATA, 0, RequestAttempts);
        return false;
    }
    if (takeAnswer(PKT_FILE_ERROR, 0)) {
        elapsed_ = 0;
        return fail();
    }
    return false;
}

// Asks the device for its status until it answers 0. Another status is dropped and asked for
// again, and since elapsed_ is not reset here, the time-out in tick() limits the wait.
bool DeviceFileSession::confirmEnd()
{
    if (takeAnswer(PKT_FILE_STATUS, deviceId_)) {
        if (pending_ != 0 && buffer_[0] == 0) {
            pending_ = 0;
            state_ = FileStateComplete;
            return true;
        }
        pending_ = 0;
        return false;
    }
    const uint8_t status = 0;
    const ModelEdit lock(*model_);
    registry_->queueRequest(PKT_FILE_STATUS, &status, 1, deviceId_, ConfirmAttempts, 0);
    return false;
}

bool DeviceFileSession::queuePending(uint8_t type, uint32_t deviceId, uint8_t attempts)
{
    const ModelEdit lock(*model_);
    if (!registry_->queueRequest(type, buffer_, pending_, deviceId, attempts, 0))
        return false;
    // Cleared only after queuing, so a refused request keeps its bytes for another try.
    pending_ = 0;
    return true;
}

bool DeviceFileSession::takeAnswer(uint8_t type, uint32_t deviceId)
{
    uint8_t status = 0;
    const ModelEdit lock(*model_);
    return registry_->takeAnswer(type, deviceId, buffer_, &pending_, &status);
}

void DeviceFileSession::requestNextBlock()
{
    // After block 3 this acknowledges 3 and expects 4; the 8-bit count goes from 255 to 0.
    buffer_[0] = block_;
    pending_ = 1;
    ++block_;
    queuePending(PKT_FILE_ACK, 0, RequestAttempts);
}

// Returns true so that a step can end its phase with "return fail()". The operation stays set.
bool DeviceFileSession::fail()
{
    releaseTarget();
    state_ = FileStateFailed;
    pending_ = 0;
    return true;
}

bool DeviceFileSession::progress(uint32_t* done, uint32_t* total) const
{
    if (state_ == FileStateFailed || state_ == FileStateAborted)
        return false;
    {
        const ModelEdit lock(*model_);
        // A device that is no longer active gives no progress, even if the session itself has not
        // failed yet.
        if (registry_->deviceState(deviceId_) != DEV_ACTIVE)
            return false;
    }
    *done = 0;
    *total = 0;
    if (file_) {
        *done = file_->done;
        *total = file_->total;
    } else if (list_) {
        *done = list_->count();
    }
    return true;
}

bool DeviceFileSession::isFinished(uint8_t* op) const
{
    *op = op_;
    // After abort() no operation is set and this is false; finish() makes it true again.
    return op_ != FileOpNone ? state_ == FileStateComplete : state_ != FileStateAborted;
}

void DeviceFileSession::finish()
{
    releaseTarget();
    deviceId_ = 0;
    op_ = FileOpNone;
    state_ = FileStateComplete;
    pending_ = 0;
}

void DeviceFileSession::abort()
{
    {
        const ModelEdit lock(*model_);
        // The request slots are freed before the target goes. The lock has its own scope because
        // releaseTarget locks again.
        registry_->reset(false);
    }
    releaseTarget();
    deviceId_ = 0;
    op_ = FileOpNone;
    state_ = FileStateAborted;
    pending_ = 0;
}

void DeviceFileSession::cancel()
{
    // Operation and state stay, so if another file block or list entry arrives, the step fails for
    // lack of its target.
    releaseTarget();
}

void DeviceFileSession::releaseTarget()
{
    block_ = 0;
    // Without a registry there is no discovery to resume, which lets finish() and cancel() run
    // before init().
    if (registry_) {
        const ModelEdit lock(*model_);
        registry_->setDiscoveryEnabled(true);
    }
    list_.reset();
    // The handle has to be closed while file_ still owns it.
    closeLocalFile();
    file_.reset();
}

void DeviceFileSession::closeLocalFile()
{
    if (file_ && file_->open) {
        fileClose(&file_->handle);
        // Clearing the flag keeps a second call from closing the handle twice.
        file_->open = false;
    }
}
