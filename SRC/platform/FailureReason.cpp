/*
 * Formats the text once into the object's own buffer, where snprintf cuts an overlong reason
 * short.
 */
#include "platform/FailureReason.h"

#include <cstdio>
#include <cstring>

FailureReason::FailureReason(int result, int systemError)
{
    if (systemError != 0)
        std::snprintf(text_, sizeof text_, "(result %d: %s)", result, std::strerror(systemError));
    else
        std::snprintf(text_, sizeof text_, "(result %d)", result);
}
