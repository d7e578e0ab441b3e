/*
 * Finds a type by exact name, returning the first match or nullptr.
 */
#include "framework/type_library_info.hpp"

namespace mkw::framework {

const TypeInfo* TypeLibraryInfo::find(const std::string& typeName) const
{
    for (const TypeInfo& type : types)
        if (type.name == typeName) return &type;
    return nullptr;
}

} // namespace mkw::framework
