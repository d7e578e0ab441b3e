#pragma once
// The in-memory JSON document: the configuration, the per-user data file and the marking text are all held as one.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mkw::json {

struct Member;

enum class Kind { Null, Boolean, Integer, Fixed, Double, String, Array, Object };

// A decimal with four fraction digits, held as the value times 10 000 (the file's 2.50 is {25000}).
struct Fixed {
    std::int64_t scaled = 0;
    bool operator==(const Fixed&) const = default;
};

// One JSON value. Objects keep their members in the writer's order: name hash descending, ties by UTF-16 code units
// (see name_hash.hpp), so two objects with the same members are equal and serialise alike whatever the insertion
// order. A name occurs at most once; writing it again replaces the value.
//
// Pointers and references into an object or array stay valid until a member or element is added to or removed from
// that same object or array.
class Value {
public:
    using Array = std::vector<Value>;
    using Object = std::vector<Member>;

    // Constructors are defined below, once Member is complete.
    Value() = default; // null
    Value(std::nullptr_t);
    Value(bool value);
    Value(int value);
    Value(std::int64_t value);
    Value(Fixed value);
    Value(double value); // std::invalid_argument when not finite: no JSON text stands for it
    Value(std::string value);
    Value(std::string_view value);
    Value(const char* value);
    Value(Array items);

    static Value object();
    static Value array();
    // An object of these members, put into writer order; of two members with the same name the later one is kept.
    static Value from_members(std::vector<Member> members);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_boolean() const { return kind() == Kind::Boolean; }
    bool is_number() const { return kind() == Kind::Integer || kind() == Kind::Fixed || kind() == Kind::Double; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    // The held value of exactly that kind; TypeError for any other kind.
    bool boolean() const;
    std::int64_t integer() const;
    Fixed fixed() const;
    double number() const; // any number kind, as a double
    const std::string& string() const;

    // The value read as each type, with the coercions every member read applies:
    // - string: a string unchanged; a number, Boolean, object or array as its compact text; null as empty;
    // - Boolean: true for true, a non-zero number, an object or array, and a non-empty string except "false" in any
    //   letter case (so "true" and "false" read as their value); false otherwise;
    // - integer: an integer; a fixed or double number rounded half away from zero and clamped to the 64-bit range;
    //   a string only when it is wholly an integer (optional sign, decimal digits, in range); 0 otherwise.
    std::string as_string() const;
    bool as_boolean() const;
    std::int64_t as_integer() const;

    // Member reads by name, or by a dotted path through nested objects ("version_control.signature"). A missing
    // member, or a path through something other than an object, reads as: nullptr, "", false, 0.
    const Value* find(std::string_view path) const;
    Value* find(std::string_view path);
    const Value* get_object(std::string_view path) const; // nullptr unless it is an object
    Value* get_object(std::string_view path);
    const Value* get_array(std::string_view path) const; // nullptr unless it is an array
    Value* get_array(std::string_view path);
    std::string get_string(std::string_view path) const;
    bool get_boolean(std::string_view path) const;
    std::int64_t get_integer(std::string_view path) const;

    // Members of an object, by exact name (no path). Any other value has no members to read; writing one into it
    // throws TypeError.
    std::span<const Member> members() const;
    const Value* member(std::string_view name) const;
    Value* member(std::string_view name);
    Value& put(std::string_view name, Value value); // adds or replaces; returns the stored value
    bool remove(std::string_view name);             // false when there was no such member

    // Elements of an array. Any other value enumerates as empty; the other operations on it throw TypeError. An
    // index past the end throws std::out_of_range, except in string_at.
    std::span<const Value> items() const;
    std::span<Value> items();
    std::size_t size() const; // elements of an array, members of an object, 0 otherwise
    const Value& at(std::size_t index) const;
    Value& at(std::size_t index);
    std::string string_at(std::size_t index) const; // as_string of the element; "" past the end
    Value& append(Value value);
    void erase_at(std::size_t index);
    void replace_at(std::size_t index, Value value);

    // The compact text: no whitespace, members in hash order, minimal escaping.
    std::string AsString() const;
    // Writes the saved text (pure ASCII, full escaping) to `file`, through a temporary file in the same folder that
    // is renamed into place. Throws FileError.
    void Save(const std::filesystem::path& file) const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, Fixed, double, std::string, Array, Object> data_;

    friend class ValueAccess;
};

struct Member {
    std::string name;
    std::uint32_t hash = 0; // name_hash(name)
    Value value;
    bool operator==(const Member& other) const = default;
};

inline Value Value::object()
{
    return from_members({});
}
inline Value Value::array()
{
    return Value(Array{});
}
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool value) : data_(value) {}
inline Value::Value(int value) : data_(std::int64_t{value}) {}
inline Value::Value(std::int64_t value) : data_(value) {}
inline Value::Value(Fixed value) : data_(value) {}
inline Value::Value(std::string value) : data_(std::move(value)) {}
inline Value::Value(std::string_view value) : data_(std::string(value)) {}
inline Value::Value(const char* value) : data_(std::string(value)) {}
inline Value::Value(Array items) : data_(std::move(items)) {}

inline bool Value::operator==(const Value& other) const
{
    return data_ == other.data_;
}

} // namespace mkw::json
