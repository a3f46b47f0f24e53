#pragma once

#include "model/record/FreeMix.h"

#include <cstdint>

// Free-mix evaluation: every tick each free mix (FunctionMix::evaluate, with
// the active flight mode's values) turns its master's value into a result
// for its slave; the slave's output routines collect the results per output
// position with Model::freeMixSum. A mix can add its result to its slave's
// linked value ("S-Link"), which a later mix reads as its master one tick
// later ("M-Link").

// Link modes of "M-Link" and "S-Link".
enum MixLink : int
{
    MixLinkNone = 0,
    MixLinkAdd = 1,      // master: the linked value; slave: result added
    MixLinkSubtract = 2, // master: the linked value negated; slave: result subtracted
};

MixLink masterLink(const FunctionMix& values);
MixLink slaveLink(const FunctionMix& values);
