/*
 * Answers the calls of a tested expression by comparing the name with a fixed few. Any other name
 * counts as found too, so it parses on and leaves a log line.
 */
#include "tools/ExprTestIdentifier.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

int32_t exprTestIdentifier(const char* name, int argumentCount, const int32_t* arguments,
                           uint8_t* found, void*)
{
    const int32_t* end = arguments + argumentCount;
    if (std::strcmp(name, "p") == 0) {
        *found = argumentCount == 1;
        return argumentCount >= 1 ? arguments[0] + 1 : 0;
    }
    if (std::strcmp(name, "min") == 0 || std::strcmp(name, "max") == 0) {
        // Without arguments *found keeps the caller's value, and min_element never gets an empty
        // range to dereference.
        if (argumentCount < 1)
            return 0;
        *found = 1;
        return name[1] == 'i' ? *std::min_element(arguments, end)
                              : *std::max_element(arguments, end);
    }
    if (std::strcmp(name, "in") == 0) {
        if (argumentCount < 2)
            return 0;
        *found = 1;
        // The search skips arguments[0], or x would match itself: in(3, 1, 3) looks through 1 and
        // 3 and gives 1.
        return std::find(arguments + 1, end, arguments[0]) != end ? 1 : 0;
    }
    QString line = QString::fromUtf8(name) + " = ";
    for (int i = 0; i < argumentCount; ++i)
        line += QString::number(arguments[i]) + ", ";
    qDebug().noquote() << line;
    *found = 1;
    return 0;
}
