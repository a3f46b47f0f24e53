#include "graphics/DrawLog.h"

void DrawLog::begin()
{
    current_.clear();
    matching_ = lastValid_;
    matchedBytes_ = 0;
}

bool DrawLog::add(const void* header, uint32_t headerBytes, const Payload& rows)
{
    // Rows that follow each other in the source compare and copy as one.
    const Payload payload = rows.sourceStride == rows.rowBytes
                                ? Payload{rows.first, rows.bytes(), rows.rows == 0 ? 0u : 1u, 0}
                                : rows;
    const RecordSizes sizes{headerBytes, payload.bytes()};
    if (matching_) {
        if (equalsLastAt(sizes, header, payload)) {
            matchedBytes_ += sizeof sizes + sizes.headerBytes + sizes.payloadBytes;
            return true;
        }
        // The frame parts from the last one here: its records so far are the
        // last frame's.
        current_.assign(last_.begin(), last_.begin() + std::ptrdiff_t(matchedBytes_));
        matching_ = false;
    }
    append(sizes, header, payload);
    return false;
}

bool DrawLog::equalsLastAt(const RecordSizes& sizes, const void* header,
                           const Payload& payload) const
{
    const size_t recordBytes = sizeof sizes + sizes.headerBytes + sizes.payloadBytes;
    if (last_.size() - matchedBytes_ < recordBytes)
        return false;
    const uint8_t* record = last_.data() + matchedBytes_;
    if (std::memcmp(record, &sizes, sizeof sizes) != 0 ||
        std::memcmp(record + sizeof sizes, header, sizes.headerBytes) != 0)
        return false;
    const uint8_t* logged = record + sizeof sizes + sizes.headerBytes;
    const uint8_t* source = payload.first;
    for (uint32_t row = 0; row < payload.rows; ++row) {
        if (std::memcmp(logged, source, payload.rowBytes) != 0)
            return false;
        logged += payload.rowBytes;
        source += payload.sourceStride;
    }
    return true;
}

void DrawLog::append(const RecordSizes& sizes, const void* header, const Payload& payload)
{
    const size_t start = current_.size();
    current_.resize(start + sizeof sizes + sizes.headerBytes + sizes.payloadBytes);
    uint8_t* record = current_.data() + start;
    std::memcpy(record, &sizes, sizeof sizes);
    std::memcpy(record + sizeof sizes, header, sizes.headerBytes);
    uint8_t* logged = record + sizeof sizes + sizes.headerBytes;
    const uint8_t* source = payload.first;
    for (uint32_t row = 0; row < payload.rows; ++row) {
        std::memcpy(logged, source, payload.rowBytes);
        logged += payload.rowBytes;
        source += payload.sourceStride;
    }
}

void DrawLog::commit()
{
    if (matching_) {
        last_.resize(matchedBytes_);
    } else {
        current_.swap(last_);
        current_.clear();
    }
    lastValid_ = true;
    matching_ = false;
    matchedBytes_ = 0;
}

void DrawLog::forget()
{
    current_.clear();
    lastValid_ = false;
    matching_ = false;
    matchedBytes_ = 0;
}
