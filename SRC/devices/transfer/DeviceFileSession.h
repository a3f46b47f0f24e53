#pragma once

#include "devices/registry/DeviceRegistry.h"
#include "platform/FileLayer.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>
#include <memory>

class Model;

// One entry of a device folder listing.
struct DeviceFileInfo
{
    String name;
    uint32_t size = 0;
    uint16_t date = 0;
    uint8_t attributes = 0; // FileAttributeFolder for a folder

    bool isFolder() const { return (attributes & FileAttributeFolder) != 0; }
};

// Folders first, then names without regard to case.
struct DeviceFileOrder
{
    static int compare(const DeviceFileInfo& a, const DeviceFileInfo& b);
    template <typename Key> static int compareKey(const Key& key, const DeviceFileInfo& e)
    {
        return compare(key, e);
    }
};

using DeviceFileList = Vector<DeviceFileInfo, DeviceFileOrder>;

enum FileSessionOp : uint8_t
{
    FileOpNone = 0,
    FileOpDownload = 1,
    FileOpUpload = 2,
    FileOpList = 3,
    FileOpDelete = 4,
};

enum FileSessionState : uint8_t
{
    FileStateComplete = 0, // idle, or the operation completed
    FileStateDownloadOpening = 1,
    FileStateUploadOpening = 2,
    FileStateListOpening = 3,
    FileStateFailed = 4,
    FileStateReceiving = 5,
    FileStateSending = 6,
    FileStateAborted = 7,
    FileStateConfirming = 8,
    FileStateDeleteOpening = 9,
};

// One file operation with a device over the device bus: list a folder,
// read a device file into a local file, write a local file to the device or
// delete a device file. Every call of tick() takes at most one step through
// the registry's request slots, always inside the model lock; local files
// are read and written outside it. While a transfer runs the registry's
// discovery, probes and telemetry polls are paused. An operation ends in
// FileStateComplete or FileStateFailed with its op still set, so the next
// one is refused until finish() or abort(). Firmware thread only.
class DeviceFileSession
{
public:
    static constexpr int MaxNameLength = 22;
    static constexpr uint8_t BlockBytes = 20;
    static constexpr uint8_t RequestAttempts = 35;
    static constexpr uint8_t ConfirmAttempts = 15;
    static constexpr uint16_t AnswerTimeoutMs = 1000;
    static constexpr uint16_t ListCapacity = 8;

    DeviceFileSession() = default;
    ~DeviceFileSession();
    DeviceFileSession(const DeviceFileSession&) = delete;
    DeviceFileSession& operator=(const DeviceFileSession&) = delete;

    void init(Model* model, DeviceRegistry* registry);

    // Start operations: ResultOk, ResultOpenFailed when the local file
    // cannot be opened, ResultUnsupported when an operation is active, the
    // name is longer than MaxNameLength or the expected size is negative.
    int listFolder(uint32_t deviceId, const char* folderName);
    int download(const char* deviceFileName, const char* localPath, uint32_t deviceId,
                 int32_t expectedSize);
    int upload(const char* localPath, const char* deviceFileName, uint32_t deviceId);
    int deleteFile(const char* deviceFileName, uint32_t deviceId);

    // One step; true when the call ended a phase (completion, failure or
    // time-out).
    bool tick(int32_t elapsedMs);
    // False when the device is not active or the session failed or was
    // aborted; otherwise the bytes done and the total (transfers), the
    // entries received (listing) or 0/0 without a target.
    bool progress(uint32_t* done, uint32_t* total) const;
    // *op = the operation; finished means complete while an operation is
    // set, and not aborted while none is.
    bool isFinished(uint8_t* op) const;

    // Releases the target and forgets the operation.
    void finish();
    // Frees every request slot of the registry (which re-enables discovery),
    // releases the target and marks the session aborted.
    void abort();
    // Releases the target only.
    void cancel();
    // Queues the acknowledgement of the current block, which asks for the
    // next one, and counts the block.
    void requestNextBlock();

    uint8_t op() const { return op_; }
    uint8_t state() const { return state_; }
    uint8_t block() const { return block_; }
    uint32_t deviceId() const { return deviceId_; }
    // The listing of a list operation (null otherwise), kept until finish,
    // abort or cancel.
    const DeviceFileList* folderList() const { return list_.get(); }

private:
    struct LocalFile
    {
        FileHandle handle = nullptr;
        bool open = false;
        uint32_t total = 0;
        uint32_t done = 0;
    };

    int open(uint8_t op, uint8_t state, const char* name, uint32_t deviceId);
    bool sendOpening();
    bool receiveBlocks();
    bool sendBlocks();
    bool confirmEnd();
    bool receiveFileBlock();
    bool receiveListEntry();
    // Queues a request with the buffer's pending bytes; pending = 0 when it
    // was queued.
    bool queuePending(uint8_t type, uint32_t deviceId, uint8_t attempts);
    bool takeAnswer(uint8_t type, uint32_t deviceId);
    bool fail();
    void releaseTarget();
    void closeLocalFile();
    bool hasTarget() const { return file_ || list_; }

    DeviceRegistry* registry_ = nullptr;
    Model* model_ = nullptr;
    uint8_t op_ = FileOpNone;
    uint8_t state_ = FileStateComplete;
    uint8_t block_ = 0;
    uint8_t buffer_[RequestSlot::PacketSize] = {};
    uint8_t pending_ = 0;
    std::unique_ptr<LocalFile> file_;
    std::unique_ptr<DeviceFileList> list_;
    uint32_t deviceId_ = 0;
    uint16_t elapsed_ = 0;
};
