// Strict number parsing for command lines and scripts: the whole text must be the number, in
// plain decimal, with no sign where none is allowed; nothing is guessed.
#pragma once

#include <cstdint>
#include <string_view>

namespace desktop {

bool parseUnsigned(std::string_view text, uint64_t& out);
bool parseSigned(std::string_view text, int64_t& out);
// Finite decimal numbers only ("1", "-2.5", "3e2"); no "nan", "inf" or hexadecimal.
bool parseFinite(std::string_view text, float& out);

}  // namespace desktop
