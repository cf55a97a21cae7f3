// Strict conversions between text and numbers, shared by the value type, the settings store and
// the desktop runner's options and scripts: the number fills the whole text, in plain decimal,
// with no blanks, no leading '+', no hexadecimal and no "nan"; nothing is guessed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A whole decimal number ("42", "-7"); false on anything else or on overflow.
bool parseWholeNumber(std::string_view text, int64_t& out);
// Same with no sign at all.
bool parseUnsignedNumber(std::string_view text, uint64_t& out);
// A real number ("1", "-2.5", ".5", "3e+2"), or "inf" / "-inf" as printf writes a saved
// infinity; false on anything else.
bool parseRealNumber(std::string_view text, double& out);
// A real number that is finite as a float: no infinity, nothing beyond float's range.
bool parseFiniteNumber(std::string_view text, float& out);
// A double beyond float's range becomes an infinity.
float narrowToFloat(double d);
int clampToInt(int64_t v);

// The texts the parsers above read back as the same number.
std::string wholeNumberText(int64_t v);
// In `significantDigits` digits, as printf's %g writes them: 9 read back as the same float, 17 as
// the same double. An infinity is "inf" or "-inf".
std::string realNumberText(double v, int significantDigits);
// `v` as printf's "%f" writes it (six decimals, halves to even), into `out`, which holds at least
// kFixedTextCapacity bytes; answers the length, with no NUL written. Plain digit arithmetic for
// the numbers a screen has (the game logs every touch), printf for the rest.
constexpr size_t kFixedTextCapacity = 64;
size_t writeFixedText(float v, char* out);
// The fewest digits that read back as the same double; "nan", "inf" or "-inf" for the others.
std::string shortestRealText(double v);

}  // namespace engine
