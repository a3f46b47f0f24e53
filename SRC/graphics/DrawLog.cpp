/*
 * Records one frame's calls as packed bytes and compares each call on arrival with the last
 * committed frame. begin() starts in matching mode, where only matchedBytes_ advances through
 * last_ and nothing is copied. The first difference copies the matched prefix into current_, and
 * later records are appended there while followed_ tracks the corresponding place in last_.
 * commit() then turns the result into the next frame's reference, and forget() invalidates it.
 */
#include "graphics/DrawLog.h"

#include <cstdint>

void DrawLog::begin()
{
    current_.clear();
    matching_ = lastValid_;
    matchedBytes_ = 0;
    newGeneration();
}

// Only the total byte count goes into a record, so 3 rows of 4 bytes at stride 4 become one run of
// 12 and take a single compare or copy.
DrawLog::Payload DrawLog::joinedRows(const Payload& rows)
{
    return rows.sourceStride == rows.rowBytes
               ? Payload{rows.first, rows.bytes(), rows.rows == 0 ? 0u : 1u, 0}
               : rows;
}

bool DrawLog::add(const void* header, uint32_t headerBytes, const Payload& rows)
{
    return addRecord(header, headerBytes, joinedRows(rows));
}

bool DrawLog::addRecord(const void* header, uint32_t headerBytes, const Payload& payload)
{
    const RecordSizes sizes{headerBytes, payload.bytes(), 0};
    if (matchNext(sizes, header, payload))
        return true;
    // The result is not needed here; the call moves followed_ past an equal record so that later
    // groups can still be found.
    followLast(sizes, header, payload);
    append(sizes, header, payload);
    return false;
}

bool DrawLog::matchNext(const RecordSizes& sizes, const void* header, const Payload& payload)
{
    if (!matching_)
        return false;
    if (equalsLastAt(matchedBytes_, sizes, header, payload)) {
        matchedBytes_ = lastRecordEnd(matchedBytes_);
        return true;
    }
    partFromLast();
    return false;
}

// current_ is empty while matching, so the prefix has to be in place before the differing record
// is appended.
void DrawLog::partFromLast()
{
    // The frame's records so far are the last frame's.
    current_.assign(last_.begin(), last_.begin() + std::ptrdiff_t(matchedBytes_));
    matching_ = false;
    followed_ = matchedBytes_;
}

bool DrawLog::openGroup(const void* header, uint32_t headerBytes, const Payload& rows, Group& group)
{
    const Payload payload = joinedRows(rows);
    const RecordSizes sizes{headerBytes, payload.bytes(), 0};
    // A matched group: the last frame's records of it stand for this one's.
    if (matchNext(sizes, header, payload))
        return true;
    const size_t found = followLast(sizes, header, payload);
    if (found != SIZE_MAX) {
        // The same group: its record and its records, copied.
        current_.insert(current_.end(), last_.begin() + std::ptrdiff_t(found),
                        last_.begin() + std::ptrdiff_t(lastRecordEnd(found)));
        return true;
    }
    // An offset, not a pointer, because appending may reallocate current_.
    group = {current_.size(), generation_};
    ++openGroups_;
    append(sizes, header, payload);
    return false;
}

size_t DrawLog::lastRecordEnd(size_t at) const
{
    RecordSizes sizes;
    std::memcpy(&sizes, last_.data() + at, sizeof sizes);
    return at + sizeof sizes + sizes.headerBytes + sizes.payloadBytes + sizes.groupBytes;
}

// With A B C in the last frame and A X C now, X equals neither B nor C, so the place stays at B; C
// is then found on the second step. A skipped group counts as one step, together with its records.
size_t DrawLog::followLast(const RecordSizes& sizes, const void* header, const Payload& payload)
{
    if (!lastValid_)
        return SIZE_MAX;
    // At the followed place, or past one record the frame left out.
    size_t at = followed_;
    for (int step = 0; step < 2 && at < last_.size(); ++step) {
        if (equalsLastAt(at, sizes, header, payload)) {
            followed_ = lastRecordEnd(at);
            return at;
        }
        at = lastRecordEnd(at);
    }
    return SIZE_MAX;
}

void DrawLog::closeGroup(const Group& group)
{
    // The generation check comes first: an offset from an earlier frame could point anywhere in
    // current_.
    if (group.generation != generation_ || openGroups_ == 0 || matching_)
        return;
    --openGroups_;
    RecordSizes sizes;
    std::memcpy(&sizes, current_.data() + group.at, sizeof sizes);
    const size_t end = group.at + sizeof sizes + sizes.headerBytes + sizes.payloadBytes;
    // Everything appended since the group's own record, nested groups included; append() left this
    // at 0.
    sizes.groupBytes = uint32_t(current_.size() - end);
    std::memcpy(current_.data() + group.at, &sizes, sizeof sizes);
}

bool DrawLog::equalsLastAt(size_t at, const RecordSizes& sizes, const void* header,
                           const Payload& payload) const
{
    const size_t recordBytes = sizeof sizes + sizes.headerBytes + sizes.payloadBytes;
    // Also rejects a place at the end of last_, and keeps the reads below within it.
    if (last_.size() - at < recordBytes)
        return false;
    const uint8_t* record = last_.data() + at;
    // groupBytes is left out because a new record still has 0 there while a closed group has its
    // real count. Equal sizes must be established before the header and payload bytes are
    // compared.
    if (std::memcmp(record, &sizes, ComparedSizeBytes) != 0 ||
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
    // Taken after the resize, which may move the buffer.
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
    // An unclosed group still has groupBytes 0, so a later match would skip its drawing without
    // stepping over its records.
    if (openGroups_ != 0) {
        forget();
        return;
    }
    if (matching_) {
        // The frame may have ended early, so records beyond the match are cut off.
        last_.resize(matchedBytes_);
    } else {
        current_.swap(last_);
        current_.clear();
    }
    lastValid_ = true;
    matching_ = false;
    matchedBytes_ = 0;
    newGeneration();
}

void DrawLog::forget()
{
    current_.clear();
    // The bytes stay in last_, but this flag keeps begin() and followLast() from using them.
    lastValid_ = false;
    matching_ = false;
    matchedBytes_ = 0;
    newGeneration();
}
