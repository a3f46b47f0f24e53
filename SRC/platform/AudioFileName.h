#pragma once

#include "platform/Vector.h"

// One voice or audio file name: up to 14 bytes and a terminating zero.
struct AudioFileName
{
    static constexpr int MaxLength = 14;
    char name[MaxLength + 1];
};
static_assert(sizeof(AudioFileName) == 15);

// The voice files of one announcement, in the order they are said.
using VoiceFileList = Vector<AudioFileName>;
