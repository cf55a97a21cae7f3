/*
 * Pins down what a Value answers when it is asked for a kind other than its own, and how values
 * print, compare and copy. One parameterized test runs a table of inputs through five conversions,
 * and the plain tests take the cases that do not fit a row, such as NaN, float range and
 * containers. A conversion that makes no sense gives false, zero or an empty result instead of
 * failing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "engine/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// One row of the table, filled by position, so the field order must match the rows. The label
// becomes part of the test name and has to be unique, with letters, digits or underscores only.
struct ConversionCase {
    const char* label;
    Value value;
    bool asBool;
    int asInt;
    int64_t asInt64;
    double asDouble;
    const char* asString;
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// row.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.label;
}

class ValueConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ValueConversionTest, ConvertsToEveryKind) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_EQ(c.value.asInt64(), c.asInt64);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asString(), c.asString);
}

// 2 to the power 40, beyond a 32-bit int but well within int64_t.
const int64_t kBig = int64_t{1} << 40;

// Reals are cut toward zero (-2.75 gives -2) and clamped when too large. Text follows other rules:
// "2.5" is 2.5 as a double but 0 as an integer, and digits too long for int64_t also give 0
// instead of the limit. As a bool, "true" and non-zero numbers count as true, "hello" does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueConversionTest,
    ::testing::Values(ConversionCase{"null", Value(), false, 0, 0, 0.0, ""},
                      ConversionCase{"true", Value(true), true, 1, 1, 1.0, "true"},
                      ConversionCase{"integer", Value(-7), true, -7, -7, -7.0, "-7"},
                      // Beyond int: clamped rather than wrapped.
                      ConversionCase{"bigInteger", Value(kBig), true,
                                     std::numeric_limits<int>::max(), kBig,
                                     static_cast<double>(kBig), "1099511627776"},
                      ConversionCase{"real", Value(2.75), true, 2, 2, 2.75, "2.75"},
                      ConversionCase{"negativeReal", Value(-2.75), true, -2, -2, -2.75, "-2.75"},
                      ConversionCase{"hugeReal", Value(1e300), true,
                                     std::numeric_limits<int>::max(),
                                     std::numeric_limits<int64_t>::max(), 1e300, "1e+300"},
                      ConversionCase{"wholeText", Value("42"), true, 42, 42, 42.0, "42"},
                      ConversionCase{"realText", Value("2.5"), true, 0, 0, 2.5, "2.5"},
                      ConversionCase{"wordText", Value("hello"), false, 0, 0, 0.0, "hello"},
                      ConversionCase{"trueText", Value("true"), true, 0, 0, 0.0, "true"},
                      ConversionCase{"overflowingText", Value("99999999999999999999"), true, 0, 0,
                                     1e20, "99999999999999999999"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.label; });

// NaN is neither above nor below any limit, so clamping cannot settle it and zero is expected
// instead.
TEST(ValueTest, NotANumberConvertsToZeroForIntegers) {
    Value nan(std::nan(""));
    EXPECT_EQ(nan.asInt(), 0);
    EXPECT_EQ(nan.asInt64(), 0);
    EXPECT_TRUE(std::isnan(nan.asDouble()));
    EXPECT_EQ(nan.asString(), "nan");
}

TEST(ValueTest, RealsBeyondFloatBecomeInfinities) {
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(-1e300).asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(0.5).asFloat(), 0.5f);
    EXPECT_EQ(Value("0.25").asFloat(), 0.25f);
}

// The text has just enough digits to read back as the same double: one for 0.1, sixteen for a
// third. The smallest positive double is checked by reading it back.
TEST(ValueTest, RealsPrintInTheirShortestExactForm) {
    EXPECT_EQ(Value(0.1).asString(), "0.1");
    EXPECT_EQ(Value(1.0 / 3.0).asString(), "0.3333333333333333");
    EXPECT_EQ(std::strtod(Value(5e-324).asString().c_str(), nullptr), 5e-324);
}

TEST(ValueTest, ContainersAnswerEmptyForOtherKinds) {
    EXPECT_TRUE(Value(3).asValueVector().empty());
    EXPECT_TRUE(Value("x").asValueMap().empty());
    Value array(ValueVector{Value(1), Value("two")});
    ASSERT_EQ(array.asValueVector().size(), 2u);
    EXPECT_EQ(array.asValueVector()[1].asString(), "two");
    EXPECT_TRUE(array.asValueMap().empty());
}

// Kinds must match before content counts, so 1, 1.0 and "1" all differ. Containers compare in
// depth: one changed bool inside the nested vector makes the maps unequal.
TEST(ValueTest, EqualityComparesKindAndContent) {
    Value map(ValueMap{{"a", Value(ValueVector{Value(1), Value(true)})}});
    Value same(ValueMap{{"a", Value(ValueVector{Value(1), Value(true)})}});
    Value other(ValueMap{{"a", Value(ValueVector{Value(1), Value(false)})}});
    EXPECT_EQ(map, same);
    EXPECT_NE(map, other);
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value(), Value());
}

// The original is destroyed at the end of the inner block, so the copy may not depend on it.
TEST(ValueTest, CopiesKeepTheirContentWhenTheOriginalGoes) {
    Value copy;
    {
        Value original(ValueVector{Value("kept")});
        copy = original;
    }
    ASSERT_EQ(copy.asValueVector().size(), 1u);
    EXPECT_EQ(copy.asValueVector()[0].asString(), "kept");
}

}  // namespace
