#pragma once

#include "gui/Formatting.h"
#include "platform/Vector.h"

#include <cstddef>
#include <cstdint>

class AudioFilebox;

// The audio-file index behind the file boxes of a sound screen: the names
// sorted without regard to case, entry 0 the "no file" entry ("...").
class AudioFileChoice
{
public:
    // Builds the index anew; the boxes made before point at the old names.
    void rebuild();
    // A box over the index, showing `file`.
    AudioFilebox* newBox(const char* file, int32_t font);
    // Entry of `file` found without regard to case; 0 for an empty name or
    // one that is not in the index.
    int indexOf(const char* file);
    // Shows `file` in a box over this index.
    void show(AudioFilebox& box, const char* file);
    // The box's chosen name into `file` (size bytes with the terminator);
    // entry 0 stores an empty name. True when the name changed.
    static bool store(const AudioFilebox& box, char* file, size_t size);

private:
    AudioFileList files_;
    Vector<const char*> names_;
};
