/*
 * Holds each JSON value in one variant whose index is its Kind, and keeps every object as a vector
 * of members sorted by name_order_less on (hash, name), so member, put and remove all
 * binary-search through lower_bound. Objects built in bulk pass through from_members, which sorts
 * and drops repeated names before the vector is installed, and put keeps that order on each single
 * insertion. The typed readers throw TypeError on the wrong kind, while the as_ and get_ readers
 * coerce and fall back to empty, false or 0. Text forms and saving go through the writer's
 * compact_text and saved_text.
 */
#include "json/value.hpp"

#include "text/ascii_case.hpp"

#include "json/errors.hpp"
#include "json/file_writer.hpp"
#include "json/name_hash.hpp"
#include "json/writer.hpp"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace mkw::json {

// Reaches into the private variant for code in this file. The throwing accessors give TypeError on
// the wrong kind. make_object installs members without sorting them, so its caller must hand over
// a list already in writer order with no repeated name.
class ValueAccess {
public:
    static Value::Array& array(Value& v)
    {
        if (auto* a = std::get_if<Value::Array>(&v.data_)) return *a;
        throw TypeError("not an array");
    }
    // The const overload reuses the throwing check by casting const away; it only reads, and the
    // reference it returns is const again.
    static const Value::Array& array(const Value& v) { return array(const_cast<Value&>(v)); }
    static Value::Object& object(Value& v)
    {
        if (auto* o = std::get_if<Value::Object>(&v.data_)) return *o;
        throw TypeError("not an object");
    }
    static const Value::Object* object_if(const Value& v) { return std::get_if<Value::Object>(&v.data_); }
    static Value make_object(Value::Object members)
    {
        Value v;
        v.data_ = std::move(members);
        return v;
    }
};

namespace {

// Fixed values hold four fraction digits, so 2.5 is stored as 25000 and dividing by this scale
// gives the whole part.
constexpr std::int64_t fixed_scale = 10000;

bool less(const Member& a, const Member& b)
{
    return name_order_less(a.hash, a.name, b.hash, b.name);
}

// Position of `name` in a sorted member list, or where it would go.
Value::Object::const_iterator lower_bound(const Value::Object& members, std::uint32_t hash, std::string_view name)
{
    // The searched value is a dummy 0, because the comparator ignores it and compares each member
    // with the captured (hash, name) pair. The result is the first member not ordered before the
    // name, so callers still compare names to tell a hit from an insertion point.
    return std::lower_bound(members.begin(), members.end(), 0,
                            [&](const Member& m, int) { return name_order_less(m.hash, m.name, hash, name); });
}

std::int64_t clamp_to_integer(double value)
{
    // 2^63 is exact as a double; everything at or above it is out of range.
    constexpr double limit = 9223372036854775808.0;
    // Values at or past plus or minus 2^63 saturate instead of overflowing the cast; inside the
    // range 2.5 gives 3 and -2.5 gives -3.
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::round(value)); // std::round rounds half away from zero
}

std::int64_t round_fixed(Fixed f)
{
    // Division truncates toward zero and the remainder keeps the sign, so 25000 gives whole 2 and
    // rest 5000 and rounds to 3, -25000 gives -2 and -5000 and rounds to -3, and 14999 stays 1.
    const std::int64_t whole = f.scaled / fixed_scale;
    const std::int64_t rest = f.scaled % fixed_scale; // same sign as scaled
    if (rest >= fixed_scale / 2) return whole + 1;
    if (rest <= -fixed_scale / 2) return whole - 1;
    return whole;
}

// A string that is wholly an integer: optional sign, then decimal digits only, within 64 bits.
bool parse_whole_integer(std::string_view text, std::int64_t& out)
{
    // from_chars takes a leading minus but not a plus, so a plus is stripped by hand and a minus
    // after it, as in "+-5", is refused. Whitespace, a trailing letter ("12a") or a value past 64
    // bits leaves ptr short of the end or sets ec, and reads as no integer.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

// Each dotted segment goes through member, which gives nullptr for anything but an object, so
// "a.b" on {"a":5} ends at nullptr; an empty segment, as in "a..b", looks up the empty name.
template <class V> V* walk(V& root, std::string_view path)
{
    V* at = &root;
    while (true) {
        const auto dot = path.find('.');
        at = at->member(path.substr(0, dot));
        if (at == nullptr || dot == std::string_view::npos) return at;
        path.remove_prefix(dot + 1);
    }
}

} // namespace

Value::Value(double value) : data_(value)
{
    // Throwing here ends construction, so this constructor never yields a Value holding NaN or an
    // infinity.
    if (!std::isfinite(value)) throw std::invalid_argument("a JSON number must be finite");
}

Value Value::from_members(std::vector<Member> members)
{
    // Hashes are recomputed here, so any hash the caller set is ignored.
    for (auto& m : members)
        m.hash = name_hash(m.name);
    // Texts this writer produced are in order already.
    if (std::adjacent_find(members.begin(), members.end(),
                           [](const Member& a, const Member& b) { return !less(a, b); }) == members.end()) {
        // Strictly ascending input has no pair out of order or equal, so it already meets the
        // writer order, cannot repeat a name, and is taken as it is.
        return ValueAccess::make_object(std::move(members));
    }
    // Sort positions rather than the members themselves, which are large to move.
    std::vector<std::uint32_t> order(members.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable sorting keeps members with the same name in their input order, which is what lets the
    // loop below keep the later one.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return less(members[a], members[b]); });
    // Equal names are now adjacent in their original order; keep the last of each run.
    Object kept;
    kept.reserve(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A member is dropped when the next in sorted order has the same name; for {b:1, a:2, b:3}
        // the b run is b:1 then b:3, so b:3 is kept. Both compared members are still unmoved,
        // since moves only touch positions already passed.
        if (i + 1 < order.size() && members[order[i + 1]].name == members[order[i]].name) continue;
        kept.push_back(std::move(members[order[i]]));
    }
    return ValueAccess::make_object(std::move(kept));
}

bool Value::boolean() const
{
    if (auto* b = std::get_if<bool>(&data_)) return *b;
    throw TypeError("not a Boolean");
}

std::int64_t Value::integer() const
{
    if (auto* i = std::get_if<std::int64_t>(&data_)) return *i;
    throw TypeError("not an integer");
}

Fixed Value::fixed() const
{
    if (auto* f = std::get_if<Fixed>(&data_)) return *f;
    throw TypeError("not a fixed-point number");
}

double Value::number() const
{
    switch (kind()) {
    case Kind::Integer:
        return static_cast<double>(std::get<std::int64_t>(data_));
    case Kind::Fixed:
        // Scaled by 10000, so {25000} reads as 2.5.
        return static_cast<double>(std::get<Fixed>(data_).scaled) / fixed_scale;
    case Kind::Double:
        return std::get<double>(data_);
    default:
        throw TypeError("not a number");
    }
}

const std::string& Value::string() const
{
    if (auto* s = std::get_if<std::string>(&data_)) return *s;
    throw TypeError("not a string");
}

std::string Value::as_string() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::String:
        return std::get<std::string>(data_);
    default:
        // Numbers, Booleans, arrays and objects read as their compact text, so true gives "true"
        // and Fixed {25000} gives "2.5".
        return compact_text(*this);
    }
}

bool Value::as_boolean() const
{
    switch (kind()) {
    case Kind::Null:
        return false;
    case Kind::Boolean:
        return std::get<bool>(data_);
    case Kind::Integer:
        return std::get<std::int64_t>(data_) != 0;
    case Kind::Fixed:
        return std::get<Fixed>(data_).scaled != 0;
    case Kind::Double:
        return std::get<double>(data_) != 0.0;
    case Kind::String: {
        const auto& s = std::get<std::string>(data_);
        // Only the empty string and "false" in any letter case read false, so "0" and "no" read
        // true.
        return !s.empty() && !text::equalsIgnoringAsciiCase(s, "false");
    }
    case Kind::Array:
    case Kind::Object:
        return true;
    }
    return false;
}

std::int64_t Value::as_integer() const
{
    switch (kind()) {
    case Kind::Integer:
        return std::get<std::int64_t>(data_);
    case Kind::Fixed:
        return round_fixed(std::get<Fixed>(data_));
    case Kind::Double:
        return clamp_to_integer(std::get<double>(data_));
    case Kind::String: {
        std::int64_t out = 0;
        // A string that is not wholly an integer, such as "2.5" or " 7", reads as 0 rather than
        // failing.
        return parse_whole_integer(std::get<std::string>(data_), out) ? out : 0;
    }
    default:
        return 0;
    }
}

const Value* Value::find(std::string_view path) const
{
    return walk(*this, path);
}
Value* Value::find(std::string_view path)
{
    return walk(*this, path);
}

const Value* Value::get_object(std::string_view path) const
{
    const Value* v = find(path);
    return v != nullptr && v->is_object() ? v : nullptr;
}

Value* Value::get_object(std::string_view path)
{
    Value* v = find(path);
    return v != nullptr && v->is_object() ? v : nullptr;
}

const Value* Value::get_array(std::string_view path) const
{
    const Value* v = find(path);
    return v != nullptr && v->is_array() ? v : nullptr;
}

Value* Value::get_array(std::string_view path)
{
    Value* v = find(path);
    return v != nullptr && v->is_array() ? v : nullptr;
}

std::string Value::get_string(std::string_view path) const
{
    const Value* v = find(path);
    return v != nullptr ? v->as_string() : std::string();
}

bool Value::get_boolean(std::string_view path) const
{
    const Value* v = find(path);
    return v != nullptr && v->as_boolean();
}

std::int64_t Value::get_integer(std::string_view path) const
{
    const Value* v = find(path);
    return v != nullptr ? v->as_integer() : 0;
}

std::span<const Member> Value::members() const
{
    if (const auto* o = ValueAccess::object_if(*this)) return *o;
    return {};
}

const Value* Value::member(std::string_view name) const
{
    const auto* members = ValueAccess::object_if(*this);
    if (members == nullptr) return nullptr;
    // The lower_bound position may hold a neighbour with another name, so the name is compared
    // before the hit is accepted.
    const auto it = lower_bound(*members, name_hash(name), name);
    return it != members->end() && it->name == name ? &it->value : nullptr;
}

Value* Value::member(std::string_view name)
{
    // Shares the const lookup and drops const from its result, since this overload is reached only
    // through a non-const Value.
    return const_cast<Value*>(std::as_const(*this).member(name));
}

Value& Value::put(std::string_view name, Value value)
{
    auto& members = ValueAccess::object(*this);
    const std::uint32_t hash = name_hash(name);
    // lower_bound works on const iterators, so its offset from cbegin is reapplied to begin to get
    // a mutable iterator for insert.
    auto it = members.begin() + (lower_bound(members, hash, name) - members.cbegin());
    if (it != members.end() && it->name == name) {
        it->value = std::move(value);
        return it->value;
    }
    // Inserting at the lower_bound position keeps the vector sorted without a re-sort; later
    // members are shifted and may be reallocated.
    return members.insert(it, Member{std::string(name), hash, std::move(value)})->value;
}

bool Value::remove(std::string_view name)
{
    auto& members = ValueAccess::object(*this);
    // Throws TypeError on a non-object, unlike member, which answers nullptr.
    const auto it = lower_bound(members, name_hash(name), name);
    if (it == members.end() || it->name != name) return false;
    members.erase(it);
    return true;
}

std::span<const Value> Value::items() const
{
    if (const auto* a = std::get_if<Array>(&data_)) return *a;
    return {};
}

std::span<Value> Value::items()
{
    if (auto* a = std::get_if<Array>(&data_)) return *a;
    return {};
}

std::size_t Value::size() const
{
    if (const auto* a = std::get_if<Array>(&data_)) return a->size();
    if (const auto* o = std::get_if<Object>(&data_)) return o->size();
    return 0;
}

const Value& Value::at(std::size_t index) const
{
    // A non-array throws TypeError first; vector::at then gives std::out_of_range past the end.
    return ValueAccess::array(*this).at(index);
}
Value& Value::at(std::size_t index)
{
    return ValueAccess::array(*this).at(index);
}

std::string Value::string_at(std::size_t index) const
{
    const auto& items = ValueAccess::array(*this);
    // Past the end gives "" instead of throwing, but a non-array still throws TypeError.
    return index < items.size() ? items[index].as_string() : std::string();
}

Value& Value::append(Value value)
{
    return ValueAccess::array(*this).emplace_back(std::move(value));
}

void Value::erase_at(std::size_t index)
{
    auto& items = ValueAccess::array(*this);
    if (index >= items.size()) throw std::out_of_range("array index out of range");
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void Value::replace_at(std::size_t index, Value value)
{
    ValueAccess::array(*this).at(index) = std::move(value);
}

std::string Value::AsString() const
{
    return compact_text(*this);
}

void Value::Save(const std::filesystem::path& file) const
{
    // The saved text, not the compact one, goes to disk, so the file is pure ASCII.
    write_file_atomically(file, saved_text(*this));
}

} // namespace mkw::json
