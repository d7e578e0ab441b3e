/*
 * Stores and reads named custom document properties of the active presentation, where the PDF
 * export reads the marking. Reading turns any failure into an empty value.
 */
#include "addin/core/custom_property.hpp"
#include "addin/powerpoint/powerpoint_host.hpp"
#include "addin/powerpoint/powerpoint_marking.hpp"

namespace mkw::addin {

void PowerPointMarking::setPowerPointDocProperty(const std::string& name, const std::string& value)
{
    setCustomProperty(*activePresentation(host_)->CustomDocumentProperties(), name, value);
}

std::string PowerPointMarking::getPowerPointDocProperty(const std::string& name)
{
    try {
        return customPropertyValue(*activePresentation(host_)->CustomDocumentProperties(), name);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace mkw::addin
