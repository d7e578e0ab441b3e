/*
 * Keeps an item's user properties and MAPI properties. UserPropertyStore holds named properties
 * matched by ASCII case-insensitive name, and its copy gives independent ones for the item's send
 * snapshot. MapiPropertyStore maps full schema names to values and refuses names outside the MAPI
 * namespace. Internet headers are the entries under one string namespace, which headerName builds
 * and headers lists. UserProperty::Invoke serves only the flags member, by dispatch id.
 */
#include "sim/outlook_item_properties.hpp"

#include "text/ascii_case.hpp"

namespace mkw::sim::outlook {

namespace {

using platform::ComError;
using platform::HResult;
using platform::Variant;
using platform::VarType;

constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
constexpr HResult MAPI_E_NOT_FOUND = static_cast<HResult>(0x8004010Fu);

// E.g. for header "X-Tag", headerName gives this prefix followed by "X-Tag", and headers gives
// "X-Tag" back.
std::string headerPrefix()
{
    return std::string(ol::kMapiSchemaPrefix) + "mapi/string/" + ol::PS_INTERNET_HEADERS + "/";
}

} // namespace

HResult UserProperty::Invoke(platform::DispId member, const platform::Guid& riid, std::uint32_t, std::uint16_t flags,
                             const platform::DispParams& params, Variant* result)
{
    // Only IID_NULL and the flags dispatch id are served.
    if (riid != platform::IID_NULL) return platform::DISP_E_UNKNOWNINTERFACE;
    if (member != kUserPropertyFlagsDispId) return platform::DISP_E_MEMBERNOTFOUND;
    // A get returns flags as decimal text when flagsType is Bstr (flags 4 gives "4"), and
    // otherwise as an integer of flagsType. When both the get and put bits are set, the get wins.
    if (flags & platform::DISPATCH_PROPERTYGET) {
        if (!params.args.empty()) return platform::DISP_E_BADPARAMCOUNT;
        if (!result) return platform::E_POINTER;
        *result = flagsType == VarType::Bstr ? Variant::fromText(std::to_string(this->flags))
                                             : Variant{flagsType, this->flags, {}};
        return platform::S_OK;
    }
    if (flags & platform::DISPATCH_PROPERTYPUT) {
        if (params.args.size() != 1) return platform::DISP_E_BADPARAMCOUNT;
        // The value must arrive as the single argument named DISPID_PROPERTYPUT, as property puts
        // pass it.
        if (params.namedArgs != std::vector<platform::DispId>{platform::DISPID_PROPERTYPUT})
            return platform::DISP_E_PARAMNOTFOUND;
        const Variant& value = params.args.front();
        if (value.vt != VarType::I4 && value.vt != VarType::Int) return platform::DISP_E_TYPEMISMATCH;
        // A refused write leaves flags unchanged.
        if (refuseFlagsWrite) return platform::E_FAIL;
        this->flags = static_cast<std::int32_t>(value.integer);
        return platform::S_OK;
    }
    return platform::DISP_E_MEMBERNOTFOUND;
}

std::shared_ptr<UserProperty> UserPropertyStore::find(const std::string& name) const
{
    // Searches in order; the first name equal up to ASCII case wins.
    for (const auto& property : properties_)
        if (text::equalsIgnoringAsciiCase(property->Name(), name)) return property;
    return nullptr;
}

std::shared_ptr<UserProperty> UserPropertyStore::add(const std::string& name, int type)
{
    if (name.empty()) throw ComError(E_INVALIDARG, "A user property needs a name.");
    // An existing property keeps its type; add does not replace it.
    if (auto existing = find(name)) return existing;
    properties_.push_back(std::make_shared<UserProperty>(name, type));
    return properties_.back();
}

void UserPropertyStore::removeAt(std::size_t index)
{
    // The index is 0-based here.
    if (index >= properties_.size()) throw ComError(platform::E_FAIL, "Array index out of bounds.");
    properties_.erase(properties_.begin() + static_cast<std::ptrdiff_t>(index));
}

UserPropertyStore UserPropertyStore::copy() const
{
    UserPropertyStore copied;
    for (const auto& property : properties_)
        copied.properties_.push_back(std::make_shared<UserProperty>(*property));
    return copied;
}

std::string UserPropertyStore::text(const std::string& name) const
{
    auto property = find(name);
    // A missing property reads as an empty string, the same as one whose value is empty text.
    return property ? platform::variantText(property->Value()) : std::string();
}

Variant MapiPropertyStore::get(const std::string& schemaName) const
{
    // The name is first checked for the MAPI prefix, then matched exactly.
    if (!schemaName.starts_with(std::string(ol::kMapiSchemaPrefix) + "mapi/"))
        throw ComError(E_INVALIDARG, "The property \"" + schemaName + "\" cannot be parsed or cannot be found.");
    auto it = values_.find(schemaName);
    // A well-formed name that was never set raises MAPI_E_NOT_FOUND, unlike the E_INVALIDARG for a
    // foreign name.
    if (it == values_.end())
        throw ComError(MAPI_E_NOT_FOUND, "The property \"" + schemaName + "\" is unknown or cannot be found.");
    return it->second;
}

void MapiPropertyStore::set(const std::string& schemaName, const Variant& value)
{
    if (!schemaName.starts_with(std::string(ol::kMapiSchemaPrefix) + "mapi/"))
        throw ComError(E_INVALIDARG, "The property \"" + schemaName + "\" cannot be parsed or cannot be found.");
    // Setting a name again replaces its value.
    values_[schemaName] = value;
}

bool MapiPropertyStore::has(const std::string& schemaName) const
{
    return values_.count(schemaName) != 0;
}

std::string MapiPropertyStore::headerName(const std::string& header)
{
    return headerPrefix() + header;
}

std::vector<std::pair<std::string, std::string>> MapiPropertyStore::headers() const
{
    const std::string prefix = headerPrefix();
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& [name, value] : values_)
        if (name.starts_with(prefix)) found.emplace_back(name.substr(prefix.size()), platform::variantText(value));
    return found;
}

} // namespace mkw::sim::outlook
