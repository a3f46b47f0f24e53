#include "model/record/Model.h"

#include <cassert>

namespace {
// The model lock: one guard byte for all models, firmware thread only.
uint8_t lockGuard = 0;
} // namespace

void Model::lock()
{
    assert(lockGuard == 0 && "the model lock is never nested");
    lockGuard = 1;
}

int Model::tryLock()
{
    if (lockGuard != 0) {
        return 0;
    }
    lockGuard = 1;
    return 1;
}

bool Model::isLocked()
{
    return lockGuard != 0;
}

void Model::requireEdit()
{
    assert(lockGuard != 0 && "a model change outside a ModelEdit");
}

void Model::unlock(int changed)
{
    modified |= changed != 0 ? 1 : 0;
    lockGuard = 0;
}
