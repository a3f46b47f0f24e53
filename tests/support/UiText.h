#pragma once

#include "platform/Locale.h"

#include <string>

// Text `id` of the current language as a std::string, for comparisons.
inline std::string uiText(TextId id)
{
    return appLocale().text(id).c_str();
}
