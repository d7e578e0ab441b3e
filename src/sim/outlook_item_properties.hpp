#pragma once
// The property stores of a simulated mail host item: its user properties and its MAPI properties.

#include "platform/office/outlook.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mkw::sim::outlook {

namespace ol = platform::outlook;

// The dispatch number of a user property's hidden flags, and the flag that prints the property with its item.
inline constexpr platform::DispId kUserPropertyFlagsDispId = 107;
inline constexpr std::int32_t kUserPropertyPrintFlag = 4;

// One user property. Its hidden flags start with the print flag set, as a new property of the host has it.
class UserProperty : public ol::UserProperty {
public:
    UserProperty(std::string name, int type) : name_(std::move(name)), type_(type) {}

    std::string Name() const override { return name_; }
    platform::Variant Value() const override { return value_; }
    void setValue(const platform::Variant& value) override { value_ = value; }
    platform::HResult Invoke(platform::DispId member, const platform::Guid& riid, std::uint32_t lcid,
                             std::uint16_t flags, const platform::DispParams& params,
                             platform::Variant* result) override;

    int type() const { return type_; }
    std::int32_t flags = 0x14;
    bool printed() const { return (flags & kUserPropertyPrintFlag) != 0; }
    // What a read of the flags answers with: another type than I4 stands for a host that answers differently.
    platform::VarType flagsType = platform::VarType::I4;
    bool refuseFlagsWrite = false;

private:
    std::string name_;
    int type_;
    platform::Variant value_;
};

// The user properties of one item, in the order they were added.
class UserPropertyStore {
public:
    std::shared_ptr<UserProperty> find(const std::string& name) const; // ignoring letter case
    std::shared_ptr<UserProperty> add(const std::string& name, int type);
    void removeAt(std::size_t index);
    const std::vector<std::shared_ptr<UserProperty>>& all() const { return properties_; }
    // A store of copies of these properties, values and flags included.
    UserPropertyStore copy() const;
    // The value as text, empty when absent.
    std::string text(const std::string& name) const;

private:
    std::vector<std::shared_ptr<UserProperty>> properties_;
};

// The MAPI properties of an item by schema name (Internet headers among them).
class MapiPropertyStore {
public:
    // Raises ComError for a name that is no MAPI schema name, or, on reading, for a property the item lacks.
    platform::Variant get(const std::string& schemaName) const;
    void set(const std::string& schemaName, const platform::Variant& value);
    bool has(const std::string& schemaName) const;
    const std::map<std::string, platform::Variant>& all() const { return values_; }

    // The schema name of an Internet header.
    static std::string headerName(const std::string& header);
    // The Internet headers (name and text) the item carries, in name order.
    std::vector<std::pair<std::string, std::string>> headers() const;

private:
    std::map<std::string, platform::Variant> values_;
};

} // namespace mkw::sim::outlook
