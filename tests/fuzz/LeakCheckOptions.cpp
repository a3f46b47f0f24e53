// The model's records are packed, so pointers they hold to their texts sit at
// unaligned offsets: the leak checker must look for pointers there too, or it
// reports the texts of a live record as leaked.
extern "C" const char* __lsan_default_options()
{
    return "use_unaligned=1";
}
