/*
 * Checks the conversions between numbers and text in both directions. One table of texts goes
 * through four parsers, with a column of expected values for each. Then numbers are narrowed or
 * clamped at the edge of a smaller type, written out and parsed back, and floats written in fixed
 * notation are held against what snprintf gives for the same value. The tests share constants and
 * helpers but no changing state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/NumberText.h"

namespace {

using engine::parseFiniteNumber;
using engine::parseRealNumber;
using engine::parseUnsignedNumber;
using engine::parseWholeNumber;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();

// What each parser makes of one text; nullopt where it refuses it.
struct TextCase {
    // A std::string rather than a C string, so that a case can carry a zero byte: the last row is
    // "5" followed by one, and it must be refused, not read as 5.
    std::string text;
    std::optional<int64_t> whole;
    // Reaches higher than `whole` but takes no sign: 18446744073709551615 is accepted here and not
    // there, "-7" the other way round.
    std::optional<uint64_t> unsignedWhole;
    std::optional<double> real;
    // "1e39" is a fine double but lies beyond the largest float, about 3.4e38, so it is refused
    // here, as are both infinities.
    std::optional<float> finite;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of TextCase; a failing
// case then shows its text in quotes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// The parser answers whether it took the text, and leaves `out` alone when it did not.
template <class T>
void expectParsed(bool (*parse)(std::string_view, T&), const std::string& text,
                  std::optional<T> expected, T untouched) {
    // `untouched` has to differ from the expected value: then a parser that answers true without
    // writing fails the second check, and so does one that writes and answers false.
    T out = untouched;
    EXPECT_EQ(parse(text, out), expected.has_value());
    EXPECT_EQ(out, expected.value_or(untouched));
}

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, AcceptsOnlyTheWholeTextInPlainDecimal) {
    const TextCase& c = GetParam();
    // T is spelled out because the plain literal would be deduced as int and clash with the
    // optional's int64_t. None of the four starting values occurs in the table.
    expectParsed<int64_t>(parseWholeNumber, c.text, c.whole, 1234);
    expectParsed<uint64_t>(parseUnsignedNumber, c.text, c.unsignedWhole, 4321);
    expectParsed<double>(parseRealNumber, c.text, c.real, -12.5);
    expectParsed<float>(parseFiniteNumber, c.text, c.finite, 7.25f);
}

const auto none = std::nullopt;
constexpr int64_t kMaxWhole = std::numeric_limits<int64_t>::max();
constexpr uint64_t kMaxUnsigned = std::numeric_limits<uint64_t>::max();

// The columns follow the fields of TextCase: text, whole, unsigned, real, finite. "2.5" is refused
// by both whole-number parsers and read by the other two.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTextTest,
    ::testing::Values(
        TextCase{"5", 5, 5u, 5.0, 5.f}, TextCase{"0", 0, 0u, 0.0, 0.f},
        TextCase{"-7", -7, none, -7.0, -7.f}, TextCase{"2.5", none, none, 2.5, 2.5f},
        TextCase{"-2.75", none, none, -2.75, -2.75f}, TextCase{".5", none, none, 0.5, 0.5f},
        TextCase{"5.", none, none, 5.0, 5.f}, TextCase{"3e2", none, none, 300.0, 300.f},
        TextCase{"1e+300", none, none, 1e300, none}, TextCase{"1E-2", none, none, 0.01, 0.01f},
        TextCase{"9223372036854775807", kMaxWhole, uint64_t{kMaxWhole}, 9223372036854775807.0,
                 9223372036854775807.f},
        TextCase{"18446744073709551615", none, kMaxUnsigned, 18446744073709551615.0,
                 18446744073709551615.f},
        TextCase{"99999999999999999999", none, none, 1e20, 1e20f},
        // What the settings store writes for a saved infinity reads back as one.
        TextCase{"inf", none, none, kInf, none}, TextCase{"-inf", none, none, -kInf, none},
        TextCase{"1e39", none, none, 1e39, none},
        // Refused everywhere: blanks, a leading plus, hexadecimal, not-a-number, half numbers.
        TextCase{"", none, none, none, none}, TextCase{" 5", none, none, none, none},
        TextCase{"5 ", none, none, none, none}, TextCase{"+5", none, none, none, none},
        TextCase{"0x10", none, none, none, none}, TextCase{"0x1p3", none, none, none, none},
        TextCase{"nan", none, none, none, none}, TextCase{"-nan", none, none, none, none},
        TextCase{"NAN", none, none, none, none}, TextCase{"infinity", none, none, none, none},
        TextCase{"Inf", none, none, none, none}, TextCase{"-", none, none, none, none},
        TextCase{".", none, none, none, none}, TextCase{"-.", none, none, none, none},
        TextCase{"1e", none, none, none, none}, TextCase{"1e+", none, none, none, none},
        TextCase{"e5", none, none, none, none}, TextCase{"1.2.3", none, none, none, none},
        TextCase{"--1", none, none, none, none}, TextCase{"5x", none, none, none, none},
        TextCase{"1,5", none, none, none, none},
        TextCase{std::string("5\0", 2), none, none, none, none}));

TEST(NumberTextTest, NarrowsBeyondFloatToInfinitiesAndClampsBeyondInt) {
    // 1e300 does not fit a float, and a plain cast of such a value is undefined in C++, so the
    // infinity has to be chosen explicitly.
    EXPECT_EQ(engine::narrowToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(engine::narrowToFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(engine::narrowToFloat(2.5), 2.5f);
    // 2^40 has 32 zero low bits, so mere truncation would give 0 instead of the largest int.
    EXPECT_EQ(engine::clampToInt(int64_t{1} << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(engine::clampToInt(-(int64_t{1} << 40)), std::numeric_limits<int>::min());
    EXPECT_EQ(engine::clampToInt(-3), -3);
}

// What is written reads back through the parsers as the same number, in the fewest digits the
// writer promises.
TEST(NumberTextTest, WrittenNumbersReadBackTheSame) {
    // 2147483648 is one past the largest 32-bit int, and the smallest int64_t has no positive
    // counterpart, which breaks a parser that reads the digits first and negates afterwards.
    for (int64_t v : {int64_t{0}, int64_t{-7}, int64_t{2147483648}, kMaxWhole,
                      std::numeric_limits<int64_t>::min()}) {
        int64_t back = 0;
        ASSERT_TRUE(parseWholeNumber(engine::wholeNumberText(v), back)) << v;
        EXPECT_EQ(back, v);
    }
    // 17 significant digits identify every double, down to the smallest subnormal, 5e-324. NaN
    // stays out of the list: the parser refuses "nan", and NaN never equals itself.
    for (double v : {0.1, -2.5, 1.0 / 3.0, 1e300, 5e-324, kInf, -kInf}) {
        double back = 0;
        ASSERT_TRUE(parseRealNumber(engine::realNumberText(v, 17), back)) << v;
        EXPECT_EQ(back, v);
        ASSERT_TRUE(parseRealNumber(engine::shortestRealText(v), back)) << v;
        EXPECT_EQ(back, v);
    }
    // For a float 9 significant digits are enough; the last two values sit near the largest float
    // and at the smallest normal one.
    for (float v : {0.1f, 1.f / 3.f, 3.4e38f, -1.17549435e-38f}) {
        float back = 0;
        ASSERT_TRUE(parseFiniteNumber(engine::realNumberText(v, 9), back)) << v;
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(engine::shortestRealText(0.1), "0.1");
    EXPECT_EQ(engine::shortestRealText(2.0), "2");
    EXPECT_EQ(engine::shortestRealText(std::nan("")), "nan");
    EXPECT_EQ(engine::realNumberText(1.0 / 3.0, 9), "0.333333333");
}

TEST(NumberTextTest, FixedTextIsWhatPrintfWritesForEveryKindOfFloat) {
    auto printfText = [](float v) {
        char buffer[engine::kFixedTextCapacity * 2];
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(v));
        return std::string(buffer);
    };
    // The string is built from the buffer and the returned end of the text, so no terminating zero
    // is needed.
    auto fixedText = [](float v) {
        char buffer[engine::kFixedTextCapacity];
        return std::string(buffer, engine::writeFixedText(v, buffer));
    };
    // Touches on a screen, halves of the last place both ways, signs, zeros that round from
    // below, and the numbers beyond the plain path.
    const float cases[] = {0.0078125f, 0.0234375f,  -0.0078125f, 160.f,      284.444458f,
                           0.f,        -0.f,        0.5f,        0.0000005f, 0.0000015f,
                           0.0000025f, -0.0000004f, 1e-9f,       -1e-9f,     999999.9999f,
                           1e6f,       -319.99997f, 8388607.5f,  9.9e9f,     1e13f,
                           -3.4e38f,   1e-45f,      kInfF,       -kInfF,     std::nanf("")};
    // Texts are compared, not floats, so "-0.000000" differs from "0.000000" and NaN can match.
    // Exact halves go to the even digit: 0.0078125 gives 0.007812, while 0.0234375 gives 0.023438.
    for (float v : cases) EXPECT_EQ(fixedText(v), printfText(v)) << printfText(v);
    // And a spread of bit patterns over every exponent.
    uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps at 2^32, so the sequence is the same on each run and a failure
        // can be repeated from the printed bits.
        bits = bits * 1664525u + 1013904223u;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        ASSERT_EQ(fixedText(v), printfText(v)) << "bits " << bits;
    }
}

}  // namespace
