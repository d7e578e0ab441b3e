#pragma once

#include <memory>
#include <string>

// The document-property collections of the word processor, the spreadsheet and the presentation host: the built-in
// properties (Title, Subject, ...) reached by index, and the custom properties reached by name. Values are text.
namespace mkw::platform {

inline constexpr int msoPropertyTypeString = 4;

class DocumentProperty {
public:
    virtual ~DocumentProperty() = default;
    virtual std::string Name() const = 0;
    virtual std::string Value() const = 0;
    virtual void SetValue(const std::string& value) = 0;
};

class DocumentProperties {
public:
    virtual ~DocumentProperties() = default;
    virtual int Count() const = 0;
    // By 1-based index; raises ComError outside 1..Count.
    virtual std::shared_ptr<DocumentProperty> Item(int index) = 0;
    // By name, ignoring letter case; raises ComError when there is no such property.
    virtual std::shared_ptr<DocumentProperty> Item(const std::string& name) = 0;
    // Adds a property; raises ComError when one of that name exists or the type is not supported.
    virtual std::shared_ptr<DocumentProperty> Add(const std::string& name, bool linkToContent, int type,
                                                  const std::string& value) = 0;
};

} // namespace mkw::platform
