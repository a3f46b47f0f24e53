// planted: process wordexp
#include <wordexp.h>

int expandModelName(const char* pattern, wordexp_t* words)
{
    return wordexp(pattern, words, WRDE_NOCMD);
}
