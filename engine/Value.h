// A loosely typed value as read from a property list: null, bool, integer, real, text, array or
// dictionary. Conversions never fail: a value of another kind answers a neutral result.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dictionary };

    Value() = default;
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(int64_t v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // Numbers convert between each other (reals truncate, out-of-range values clamp, NaN is 0);
    // text converts when it is wholly a number (a whole number for the integer forms; "true" and
    // "yes" are also true for asBool); bools are 0/1.
    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const;  // beyond float's range: an infinity
    std::string asString() const;
    // Empty containers for values of another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

  private:
    Type type_ = Type::Null;
    bool bool_ = false;
    int64_t int_ = 0;
    double real_ = 0.0;
    std::string string_;
    std::shared_ptr<ValueVector> array_;
    std::shared_ptr<ValueMap> dict_;
};

}  // namespace engine
