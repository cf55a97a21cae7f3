/*
 * Converts between text and numbers by putting stricter checks around the standard library
 * routines. Integers share one from_chars template, while reals must pass a hand-written grammar
 * before strtod sees them, and the float parser narrows the double that comes back. Each parser
 * stores its result only on success, so a caller's default survives a failure. Writing goes
 * through snprintf, except that fixed six-decimal text is built digit by digit while the scaled
 * value is exact.
 */
#include "engine/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace engine {
namespace {

// from_chars takes a minus only for signed types, so the unsigned parser refuses "-1" with no
// check of its own. "12a" fails because parsing stops short of the end, and an overflow comes back
// as an error code.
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

size_t skipDigits(std::string_view text, size_t at) {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at;
}

// -?(digits[.digits]|.digits)([eE][+-]?digits)?: the grammar is checked here so that strtod's
// extras (blanks, '+', hexadecimal, "nan") never get through; float from_chars is not everywhere.
bool isDecimalReal(std::string_view text) {
    size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const size_t whole = skipDigits(text, at);
    bool digits = whole > at;
    at = whole;
    if (at < text.size() && text[at] == '.') {
        const size_t fraction = skipDigits(text, at + 1);
        // Digits on one side of the point are enough: ".5" and "5." pass, "." and "-." do not.
        digits = digits || fraction > at + 1;
        at = fraction;
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const size_t exponent = skipDigits(text, at);
        // An exponent mark needs at least one digit, so "1e" and "1e+" are refused.
        if (exponent == at) return false;
        at = exponent;
    }
    return at == text.size();
}

}  // namespace

bool parseWholeNumber(std::string_view text, int64_t& out) {
    return parseWhole(text, out);
}

bool parseUnsignedNumber(std::string_view text, uint64_t& out) {
    return parseWhole(text, out);
}

bool parseRealNumber(std::string_view text, double& out) {
    if (text == "inf" || text == "-inf") {
        out = text[0] == '-' ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
        return true;
    }
    if (!isDecimalReal(text)) return false;
    // strtod needs a terminating NUL, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    out = std::strtod(copy.c_str(), nullptr);
    return true;
}

bool parseFiniteNumber(std::string_view text, float& out) {
    double d = 0.0;
    if (!parseRealNumber(text, d)) return false;
    const float value = narrowToFloat(d);
    // "1e39" is a fine double but narrows to infinity, so finiteness is tested after narrowing.
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

float narrowToFloat(double d) {
    // Converting an out-of-range double to float is undefined, so the range is tested first. NaN
    // fails both comparisons and stays NaN through the cast.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string wholeNumberText(int64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, v);
    return buffer;
}

size_t writeFixedText(float v, char* out) {
    // A float has 24 significant bits and a million 14 beyond its factor of 64, so the product
    // in a double is exact, and rounding it to a whole number rounds as printf does.
    constexpr double kMillion = 1e6;
    constexpr double kLargestExact = 9007199254740992.0;  // 2^53
    const double scaled = std::fabs(static_cast<double>(v)) * kMillion;
    // Written as a negation so that NaN takes this branch too, along with infinities and
    // magnitudes from about 9.007e9.
    if (!(scaled < kLargestExact)) {
        const int n = std::snprintf(out, kFixedTextCapacity, "%f", static_cast<double>(v));
        return n < 0 ? 0 : std::min(static_cast<size_t>(n), kFixedTextCapacity - 1);
    }
    // 0.0078125 scales to 7812.5, which rounds to the even 7812 in the default rounding mode and
    // ends as "0.007812".
    const uint64_t millionths = static_cast<uint64_t>(std::nearbyint(scaled));
    uint64_t whole = millionths / 1000000u;
    uint64_t fraction = millionths % 1000000u;
    size_t length = 0;
    // signbit also sees negative zero, giving "-0.000000" as printf does.
    if (std::signbit(v)) out[length++] = '-';
    char reversed[24];
    size_t wholeDigits = 0;
    do {
        reversed[wholeDigits++] = static_cast<char>('0' + whole % 10u);
        whole /= 10u;
    } while (whole > 0);
    while (wholeDigits > 0) out[length++] = reversed[--wholeDigits];
    out[length++] = '.';
    // Filled from the right so leading zeros appear: 7812 becomes "007812".
    for (size_t i = 6; i-- > 0;) {
        out[length + i] = static_cast<char>('0' + fraction % 10u);
        fraction /= 10u;
    }
    return length + 6;
}

std::string realNumberText(double v, int significantDigits) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", significantDigits, v);
    return buffer;
}

std::string shortestRealText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    constexpr int kDoubleDigits = 17;
    std::string text;
    for (int digits = 1; digits <= kDoubleDigits; ++digits) {
        text = realNumberText(v, digits);
        // Tries rising precision until the text reads back equal: 0.1 stops at one digit, 1.0/3 at
        // sixteen. NaN equals nothing, so it was answered earlier.
        if (std::strtod(text.c_str(), nullptr) == v) break;
    }
    return text;
}

}  // namespace engine
