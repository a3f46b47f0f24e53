void Model::clearLists()
{
    if (!tryLock()) // planted: model-lock
        return;
    unlock(1); // planted: model-lock
}
