#include "addin/core/add_in_module.hpp"
#include "addin/powerpoint/powerpoint_host.hpp"

namespace mkw::addin {

void TAddInModule::setPowerPointDocProperty(const std::string& name, const std::string& value)
{
    auto properties = activePresentation(*this)->CustomDocumentProperties();
    try {
        properties->Item(name)->SetValue(value);
    } catch (const std::exception&) {
        // Not there yet: created as an empty text property, then written below.
        properties->Add(name, false, platform::msoPropertyTypeString, "");
    }
    properties->Item(name)->SetValue(value);
}

std::string TAddInModule::getPowerPointDocProperty(const std::string& name)
{
    try {
        return activePresentation(*this)->CustomDocumentProperties()->Item(name)->Value();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace mkw::addin
