/*
 * Keeps a document's properties as a vector of shared, string-valued entries. The automation
 * interface reaches them by 1-based index or by name, comparing names without regard to ASCII
 * case. Add appends only plain string properties and refuses a name already present; find is a
 * lookup that returns null instead of throwing.
 */
#include "sim/document_properties.hpp"

#include "platform/com.hpp"
#include "text/ascii_case.hpp"

namespace mkw::sim {

namespace {

// The name is fixed at construction, and SetValue replaces the value in place, so every holder of
// the shared pointer sees the change.
class Property : public platform::DocumentProperty {
public:
    Property(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    std::string Name() const override { return name_; }
    std::string Value() const override { return value_; }
    void SetValue(const std::string& value) override { value_ = value; }

private:
    std::string name_;
    std::string value_;
};

} // namespace

DocumentProperties::DocumentProperties(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        properties_.push_back(std::make_shared<Property>(name, ""));
}

int DocumentProperties::Count() const
{
    return static_cast<int>(properties_.size());
}

std::shared_ptr<platform::DocumentProperty> DocumentProperties::Item(int index)
{
    // Indices are 1-based as in the automation model: with 30 properties, 1 gives the first and 30
    // the last, while 0 or 31 throws.
    if (index < 1 || index > Count()) throw platform::ComError(platform::E_FAIL, "Invalid document property index.");
    return properties_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<platform::DocumentProperty> DocumentProperties::Item(const std::string& name)
{
    // The first property whose name matches wins, so "TITLE" finds Title.
    for (const auto& property : properties_)
        if (text::equalsIgnoringAsciiCase(property->Name(), name)) return property;
    throw platform::ComError(platform::E_FAIL, "Invalid document property name.");
}

std::shared_ptr<platform::DocumentProperty> DocumentProperties::Add(const std::string& name, bool linkToContent,
                                                                    int type, const std::string& value)
{
    // Only unlinked string properties are accepted, since Property holds nothing but a string
    // value.
    if (linkToContent || type != platform::msoPropertyTypeString)
        throw platform::ComError(platform::E_FAIL, "Unsupported document property.");
    // Because names compare without regard to ASCII case, "title" is refused when "Title" exists.
    if (find(name) != nullptr) throw platform::ComError(platform::E_FAIL, "A document property of that name exists.");
    properties_.push_back(std::make_shared<Property>(name, value));
    return properties_.back();
}

// The returned pointer is non-owning; the collection's shared pointers keep the property alive.
const platform::DocumentProperty* DocumentProperties::find(const std::string& name) const
{
    for (const auto& property : properties_)
        if (text::equalsIgnoringAsciiCase(property->Name(), name)) return property.get();
    return nullptr;
}

} // namespace mkw::sim
