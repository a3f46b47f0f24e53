#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The draw calls of one frame as self-contained records (a call's parameters
// and the source bytes it reads), compared as they arrive with the records
// of the frame committed last. A frame whose records all equal the last
// frame's would draw the same pixels again, so the display can keep what it
// has.
//
// A record is a header (the caller's fixed-size parameter block, compared
// byte for byte, so it must have no padding) and a payload of source bytes.
// While the frame equals the start of the last one, nothing is copied: the
// last frame's records stand for it.
//
// A group is a record that stands for the records added after it until it
// is closed: a drawing made of many calls, keyed by everything it reads.
// While the frame matches, a group equal to the last frame's takes the last
// frame's records of the group unseen, so the caller skips the drawing.
// After the frame parted from the last one, the log follows the last frame
// from there (past one record added or left out) and copies the records of
// a group it finds equal there, so a frame that changed in one place still
// skips the drawings around the change.
class DrawLog
{
public:
    // Source bytes of a record: `rows` runs of `rowBytes` bytes, the first at
    // `first` and each next one `sourceStride` bytes further on.
    struct Payload
    {
        const uint8_t* first = nullptr;
        uint32_t rowBytes = 0;
        uint32_t rows = 0;
        size_t sourceStride = 0;

        uint32_t bytes() const { return rowBytes * rows; }
    };

    // Starts logging a new frame; the frame committed last stays for the
    // comparison.
    void begin();

    // Adds a record to the frame being logged. Returns whether the frame so
    // far still equals the start of the last committed frame (always false
    // when there is none).
    bool add(const void* header, uint32_t headerBytes, const Payload& payload);

    // An open group, as openGroup gives it to closeGroup.
    struct Group
    {
        size_t at = 0;
        uint32_t generation = 0;
    };

    // Adds a record that opens a group. Returns true when the last frame
    // holds the same group record here (or, once the frame parted from it,
    // where the log follows it): the group's records are taken from the last
    // frame and the caller adds none of them (nor closes it). Otherwise the
    // caller adds the group's records and then closes it.
    bool openGroup(const void* header, uint32_t headerBytes, const Payload& payload, Group& group);

    // Ends the group at the records added so far. A group of a frame that
    // has since been begun, committed or forgotten is ignored.
    void closeGroup(const Group& group);

    // Whether the frame so far equals the start of the last committed frame,
    // its records not copied.
    bool matching() const { return matching_; }

    // Whether the frame logged so far equals the whole last committed frame.
    bool equalsLastFrame() const { return matching_ && matchedBytes_ == last_.size(); }

    // The frame being logged becomes the one the next frame is compared with;
    // a frame with a group still open is dropped instead, as by forget().
    void commit();

    // Drops the frame being logged and the last committed one: the display's
    // pixels no longer follow from the log, so no frame may match until one
    // has been committed again.
    void forget();

    // Whether a committed frame is there to compare with.
    bool hasLastFrame() const { return lastValid_; }

    // Bytes logged for the frame so far.
    size_t size() const { return matching_ ? matchedBytes_ : current_.size(); }

    // Calls draw(header, payload, payloadBytes) for each record of the frame
    // being logged, in order, from the record at byte `from` (0 for the
    // first; a value size() returned before the record was added).
    template <class Draw> void replay(Draw&& draw, size_t from = 0) const
    {
        const uint8_t* records = matching_ ? last_.data() : current_.data();
        const size_t end = size();
        for (size_t at = from; at < end;) {
            RecordSizes sizes;
            std::memcpy(&sizes, records + at, sizeof sizes);
            const uint8_t* header = records + at + sizeof sizes;
            draw(header, header + sizes.headerBytes, sizes.payloadBytes);
            at += sizeof sizes + sizes.headerBytes + sizes.payloadBytes;
        }
    }

private:
    // A record's sizes; a group record also counts the bytes of the records
    // it stands for, which are not compared.
    struct RecordSizes
    {
        uint32_t headerBytes;
        uint32_t payloadBytes;
        uint32_t groupBytes;
    };
    // The part of the sizes that is compared.
    static constexpr size_t ComparedSizeBytes = 2 * sizeof(uint32_t);

    // Whether the record equals the last frame's at byte `at`.
    bool equalsLastAt(size_t at, const RecordSizes& sizes, const void* header,
                      const Payload& payload) const;
    // The byte after the last frame's record at `at` and the records its
    // group holds.
    size_t lastRecordEnd(size_t at) const;
    // Where the last frame holds the record, looked for at the followed
    // place and past the record there; the followed place moves past it.
    // SIZE_MAX when not found (the place stays).
    size_t followLast(const RecordSizes& sizes, const void* header, const Payload& payload);
    void append(const RecordSizes& sizes, const void* header, const Payload& payload);
    // The sizes of a record from the caller's payload, rows that follow each
    // other in the source taken as one.
    static Payload joinedRows(const Payload& rows);
    // While the frame matches the last one: true when the record equals the
    // last frame's next one (the match moves past it and its group's
    // records); otherwise the frame parts from the last one here.
    bool matchNext(const RecordSizes& sizes, const void* header, const Payload& payload);
    // The frame parts from the last one at matchedBytes_.
    void partFromLast();
    // Adds the record; true while the frame still matches the last one.
    bool addRecord(const void* header, uint32_t headerBytes, const Payload& payload);
    // Starts a new frame of the log: open groups of the old one are stale.
    void newGeneration()
    {
        ++generation_;
        openGroups_ = 0;
    }

    std::vector<uint8_t> current_;
    std::vector<uint8_t> last_;
    bool lastValid_ = false;
    // The frame so far equals last_'s first matchedBytes_ bytes; current_
    // stays empty meanwhile.
    bool matching_ = false;
    size_t matchedBytes_ = 0;
    // Once the frame parted from the last one: the place in last_ the frame
    // follows.
    size_t followed_ = 0;
    // Counts begin, commit and forget; a group belongs to one.
    uint32_t generation_ = 0;
    // Groups opened and not yet closed in this generation.
    uint32_t openGroups_ = 0;
};
