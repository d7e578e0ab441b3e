#pragma once

#include "platform/office/document_properties.hpp"

#include <initializer_list>
#include <vector>

namespace mkw::sim {

// A document's property collection held in memory, in the order the properties were added.
class DocumentProperties : public platform::DocumentProperties {
public:
    DocumentProperties() = default;
    // A collection holding these properties with empty values, in this order (the built-in set of a host).
    explicit DocumentProperties(std::initializer_list<const char*> names);

    int Count() const override;
    std::shared_ptr<platform::DocumentProperty> Item(int index) override;
    std::shared_ptr<platform::DocumentProperty> Item(const std::string& name) override;
    std::shared_ptr<platform::DocumentProperty> Add(const std::string& name, bool linkToContent, int type,
                                                    const std::string& value) override;

    // The value of the named property, or nothing: for tests and the scenario's inspection.
    const platform::DocumentProperty* find(const std::string& name) const;

private:
    std::vector<std::shared_ptr<platform::DocumentProperty>> properties_;
};

} // namespace mkw::sim
