#pragma once
// The JSON value every file record passes through. Unlike a plain DOM it keeps
// what strict reading needs: object members in their order (declaration order
// for engine records), whether a number was an integer (signed or unsigned
// 64-bit) or a float, and where each value stood in the text.
//
//   json::Value v = json::Object{{"name", "car"}, {"mass", 1200.0}, {"wheels", json::Array{1, 2}}};
//   if (const json::Value* mass = v.as_object()->find("mass")) use(mass->as_f64());

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavik::json {

// 1-based line and byte column of a value in its text; line 0 means "made in code".
struct Position {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool known() const { return line != 0; }
    bool operator==(const Position&) const = default;
};

class Value;
struct Member;
using Array = std::vector<Value>;

enum class Type : std::uint8_t { Null, Bool, Int, UInt, Float, String, Array, Object };

// An object: members in insertion (or text) order. Keys are unique unless the
// text was parsed with DuplicateKeys::Keep; then find() sees the last one.
class Object {
public:
    Object() = default;
    Object(std::initializer_list<std::pair<std::string_view, Value>> members);
    // Defined below Member: they need its complete type, and clang instantiates
    // them as early as Value's inline constructors.
    Object(const Object&);
    Object(Object&&) noexcept;
    Object& operator=(const Object&);
    Object& operator=(Object&&) noexcept;
    ~Object();

    std::size_t size() const;
    bool empty() const;
    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;
    std::vector<Member>::iterator begin();
    std::vector<Member>::iterator end();
    const std::vector<Member>& members() const { return members_; }

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value of an existing key in place, or appends the key.
    Value& set(std::string_view key, Value value);
    // Appends without looking for the key (the parser, and writers of fresh records).
    Value& append(std::string key, Value value, Position key_position = {});
    bool erase(std::string_view key);
    // Drops every member whose key comes again later, so a text parsed with
    // kept duplicates reads like a plain map: the last value of a key counts.
    void drop_shadowed_members();

    bool operator==(const Object& other) const;

private:
    std::vector<Member> members_;
};

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    // Non-negative integers are always held as UInt, so equal numbers compare equal.
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Value(I i) {
        if constexpr (std::is_signed_v<I>) {
            if (i < 0) {
                data_ = static_cast<std::int64_t>(i);
                return;
            }
        }
        data_ = static_cast<std::uint64_t>(i);
    }
    // A float is widened: 1.6f is held (and written) as 1.600000023841858.
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Array a);
    Value(Object o);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool is_null() const { return type() == Type::Null; }
    bool is_number() const { return type() == Type::Int || type() == Type::UInt || type() == Type::Float; }
    bool is_integer() const { return type() == Type::Int || type() == Type::UInt; }

    // Typed views: nullptr / nullopt when the value is of another type.
    std::optional<bool> as_bool() const;
    std::optional<std::int64_t> as_i64() const;   // an integer within i64
    std::optional<std::uint64_t> as_u64() const;  // a non-negative integer
    std::optional<double> as_f64() const;         // any number
    const std::string* as_string() const { return std::get_if<std::string>(&data_); }
    const Array* as_array() const { return std::get_if<Array>(&data_); }
    Array* as_array() { return std::get_if<Array>(&data_); }
    const Object* as_object() const { return std::get_if<Object>(&data_); }
    Object* as_object() { return std::get_if<Object>(&data_); }

    Position position() const { return position_; }
    void set_position(Position p) { position_ = p; }

    // Deep equality; positions are ignored, an integer never equals a float.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> data_;
    Position position_;
};

// drop_shadowed_members on every object in the value, at any depth.
void keep_last_of_repeated_keys(Value& value);

struct Member {
    std::string key;
    Value value;
    Position key_position;
};

inline Object::Object(const Object&) = default;
inline Object::Object(Object&&) noexcept = default;
inline Object& Object::operator=(const Object&) = default;
inline Object& Object::operator=(Object&&) noexcept = default;
inline Object::~Object() = default;
inline Value::Value(Array a) : data_(std::move(a)) {}
inline Value::Value(Object o) : data_(std::move(o)) {}
inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline std::vector<Member>::const_iterator Object::begin() const { return members_.begin(); }
inline std::vector<Member>::const_iterator Object::end() const { return members_.end(); }
inline std::vector<Member>::iterator Object::begin() { return members_.begin(); }
inline std::vector<Member>::iterator Object::end() { return members_.end(); }

}  // namespace tavik::json
