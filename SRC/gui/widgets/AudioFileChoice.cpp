/*
 * Keeps one index of audio files and lets boxes borrow its name array, translating between stored
 * file names and entry numbers. rebuild() has to come before newBox(), because a box is given the
 * array's start and count as they are then.
 */
#include "gui/widgets/AudioFileChoice.h"

#include "gui/widgets/AudioFilebox.h"

#include <cstring>

void AudioFileChoice::rebuild()
{
    rebuildAudioFileIndex(files_, names_);
}

AudioFilebox* AudioFileChoice::newBox(const char* file, int32_t font)
{
    auto* box = new AudioFilebox(names_.begin(), names_.count(), font);
    show(*box, file);
    return box;
}

int AudioFileChoice::indexOf(const char* file)
{
    if (file[0] == '\0')
        return 0;
    const int found = files_.find(file);
    return found < 0 ? 0 : found;
}

void AudioFileChoice::show(AudioFilebox& box, const char* file)
{
    box.select(indexOf(file));
}

bool AudioFileChoice::store(const AudioFilebox& box, char* file, size_t size)
{
    const char* name = box.selected > 0 ? box.selectedName() : "";
    // Only the size - 1 characters that fit are compared, so a long name that was cut off when
    // stored does not count as changed again.
    if (std::strncmp(file, name, size - 1) == 0)
        return false;
    std::strncpy(file, name, size - 1);
    file[size - 1] = '\0';
    return true;
}
