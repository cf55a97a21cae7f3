// Strict conversions between text and numbers, shared by the value type and the settings store:
// a number must fill the whole text, and out-of-range results clamp instead of being undefined.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A whole decimal number filling the whole text; false on anything else or on overflow.
bool parseWholeNumber(const std::string& text, int64_t& out);
// A real number filling the whole text; false on anything else.
bool parseRealNumber(const std::string& text, double& out);
// A double beyond float's range becomes an infinity.
float narrowToFloat(double d);
int clampToInt(int64_t v);

}  // namespace engine
