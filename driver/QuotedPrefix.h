// Bad input named in an error message: quoted, and cut to a short prefix, so a 50 MB script line
// or option value does not end up whole in the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace driver {

constexpr size_t kQuotedPrefixBytes = 40;

// "\"text\"", or the first kQuotedPrefixBytes bytes of it followed by "..." inside the quotes.
std::string quotedPrefix(std::string_view text);

}  // namespace driver
