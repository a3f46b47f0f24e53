// A Lua argument pusher takes a context: no widget notification.
int pushSize(lua_State* L, void* context)
{
    return static_cast<Size*>(context)->push(L);
}

void toggleBox(void* context) // planted: void-notification
{
    static_cast<Checkbox*>(context)->toggle();
}
