// A game's own lock() is no model lock.
void BlocksGame::drop()
{
    while (canFall())
        ++row_;
    lock();
}
