#include "desktop/NumberText.h"

#include <charconv>
#include <cmath>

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
    float value = 0.f;
    // from_chars accepts "inf" and "nan"; a finite check refuses them.
    if (!parseWhole(text, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace desktop
