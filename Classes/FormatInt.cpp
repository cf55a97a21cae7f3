/*
 * Formats in two passes, so the text has no fixed length limit.
 */
#include "FormatInt.h"

#include <cstdio>

std::string formatInt(const char* format, int value) {
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is for snprintf's terminator, which lands on the string's own.
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}
