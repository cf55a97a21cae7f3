#include "desktop/NumberText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace desktop {
namespace {

template <class T>
bool parseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    T value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return false;
    out = value;
    return true;
}

}  // namespace

bool parseUnsigned(std::string_view text, uint64_t& out) {
    return parseWhole(text, out);
}

bool parseSigned(std::string_view text, int64_t& out) {
    return parseWhole(text, out);
}

bool parseFinite(std::string_view text, float& out) {
    // Plain decimal only: no sign in front but a minus, no spaces, no "inf", "nan" or hexadecimal.
    // strtof rather than from_chars, which not every standard library has for floats.
    if (text.empty() || text.front() == '+') return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' &&
            c != 'e' && c != 'E')
            return false;
    const std::string copy(text);
    char* stop = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

}  // namespace desktop
