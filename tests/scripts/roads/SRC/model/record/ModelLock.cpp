// The lock's own file may take it.
void Model::lock()
{
    lockGuard = 1;
}

int Model::tryLock()
{
    return lockGuard == 0 ? (lock(), 1) : 0;
}
