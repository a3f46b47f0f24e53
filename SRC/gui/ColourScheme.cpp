/*
 * Holds the current scheme as one pointer, which starts at the first built-in scheme and changes
 * only in applyColourScheme. The list functions pass their calls on to the shared
 * ColourSchemeList.
 */
#include "gui/ColourScheme.h"

namespace {
const ColourScheme* currentScheme = &builtinColourSchemes()[0];
}

uint32_t themeColor(int i)
{
    if (i < 0 || i >= ColourScheme::ColourCount) {
        return 0;
    }
    return currentScheme->colors[i];
}

const ColourScheme* currentColourScheme()
{
    return currentScheme;
}

const ColourScheme* applyColourScheme(int id)
{
    const ColourScheme* scheme = colourSchemeList().select(id);
    // When select returns null the previous scheme stays current and is returned.
    if (scheme) {
        currentScheme = scheme;
    }
    return currentScheme;
}

int findColourSchemeIndex(int id)
{
    return colourSchemeList().indexOf(id);
}

const ColourScheme* colourSchemeAt(int index)
{
    return colourSchemeList().at(index);
}

int colourSchemeNames(const char* const** names)
{
    ColourSchemeList& list = colourSchemeList();
    // Returns before *names is written, so the caller's pointer keeps its old value.
    if (list.count() == 0) {
        return 0;
    }
    const Vector<const char*>& built = list.names();
    if (names) {
        *names = built.begin();
    }
    return built.count();
}
