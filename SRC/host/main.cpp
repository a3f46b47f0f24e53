#include <cstdio>

int main()
{
    std::fprintf(stderr, "The emulator window is not built yet; run the tests instead.\n");
    return 1;
}
