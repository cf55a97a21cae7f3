/*
 * Stores one value under a type tag and converts it on request. Each constructor sets the tag
 * together with the member that belongs to it, and the conversions switch on the tag to read that
 * member. A type without a conversion answers false, zero, an empty string or an empty container
 * rather than failing. The int and float forms narrow the results of the wider ones.
 */
#include "engine/Value.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/NumberText.h"

namespace engine {
namespace {

// Returned by reference when a value is not a container of the type asked for. They have static
// storage, so such a reference does not dangle when the value goes away.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Truncates towards zero; NaN answers 0 and out-of-range values the nearest end, since a plain
// cast would be undefined there.
int64_t realToInt64(double d) {
    if (std::isnan(d)) return 0;
    // The literal rounds up to 2^63 as a double, one past the largest int64_t, so >= is needed to
    // catch it before the cast.
    if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

}  // namespace

Value::Value(bool v) : type_(Type::Bool), bool_(v) {}
Value::Value(int v) : type_(Type::Integer), int_(v) {}
Value::Value(int64_t v) : type_(Type::Integer), int_(v) {}
Value::Value(double v) : type_(Type::Real), real_(v) {}
// A null pointer becomes an empty string, because building a std::string from null is undefined;
// the type is still String, not Null.
Value::Value(const char* v) : type_(Type::String), string_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
// The Array tag always comes with a non-null array_ here, which asValueVector and operator== rely
// on when they dereference it unchecked.
Value::Value(ValueVector v)
    : type_(Type::Array), array_(std::make_shared<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v)
    : type_(Type::Dictionary), dict_(std::make_shared<ValueMap>(std::move(v))) {}

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool:
            return bool_;
        case Type::Integer:
            return int_ != 0;
        case Type::Real:
            return real_ != 0.0;
        case Type::String: {
            // The words match exactly, case included; other text counts as true only when it
            // parses as a non-zero number.
            if (string_ == "true" || string_ == "yes") return true;
            double d = 0.0;
            return parseRealNumber(string_, d) && d != 0.0;
        }
        default:
            return false;
    }
}

int Value::asInt() const {
    return clampToInt(asInt64());
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? 1 : 0;
        case Type::Integer:
            return int_;
        case Type::Real:
            return realToInt64(real_);
        case Type::String: {
            int64_t n = 0;
            // Text that does not parse gives 0, so the caller cannot tell it from a real zero.
            return parseWholeNumber(string_, n) ? n : 0;
        }
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(int_);
        case Type::Real:
            return real_;
        case Type::String: {
            double d = 0.0;
            return parseRealNumber(string_, d) ? d : 0.0;
        }
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    return narrowToFloat(asDouble());
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? "true" : "false";
        case Type::Integer:
            return wholeNumberText(int_);
        case Type::Real:
            return shortestRealText(real_);
        case Type::String:
            return string_;
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    return type_ == Type::Array ? *array_ : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return type_ == Type::Dictionary ? *dict_ : kEmptyMap;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: Integer 1 and Real 1.0 are unequal although asDouble gives 1.0
    // for both.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return bool_ == o.bool_;
        case Type::Integer:
            return int_ == o.int_;
        case Type::Real:
            return real_ == o.real_;
        case Type::String:
            return string_ == o.string_;
        case Type::Array:
            // Compares the contents, not the pointers, so arrays built separately can be equal;
            // nested values come back through this operator.
            return *array_ == *o.array_;
        case Type::Dictionary:
            return *dict_ == *o.dict_;
    }
    return false;
}

}  // namespace engine
