// Labels that show one whole number inside a fixed text.
#pragma once

#include <string>

// The printf format, which takes exactly one %d, filled with the value, whole.
std::string formatInt(const char* format, int value);
