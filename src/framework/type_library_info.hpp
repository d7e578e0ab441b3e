#pragma once

#include "platform/com.hpp"

#include <string>
#include <vector>

namespace mkw::framework {

// A type library's description, as the server carries it: what registration writes and what clients read.
struct TypeMemberInfo {
    std::string name;
    std::string type;   // "Boolean", "string", "32-bit integer", an enumeration's name, ...
    std::string access; // "read/write", "read only", "method"
    int dispatchId = 0;
    std::string parameters; // methods: e.g. "var Key: 16-bit integer"
};

struct TypeInfo {
    enum class Kind { DispatchInterface, EventInterface, CoClass, Enumeration };
    Kind kind = Kind::DispatchInterface;
    std::string name;
    platform::Guid guid; // none for enumerations
    std::string helpString;
    std::vector<std::string> flags;      // "dual", "oleautomation", "creatable", "control", ...
    std::string defaultInterface;        // coclasses
    std::string defaultSource;           // coclasses with events
    std::vector<TypeMemberInfo> members; // properties and methods; enumeration values as name and dispatchId
};

struct TypeLibraryInfo {
    std::string name;
    platform::Guid libraryId;
    int majorVersion = 1;
    int minorVersion = 0;
    int locale = 0;
    std::string helpString;
    std::vector<std::string> imports; // e.g. "stdole2.tlb"
    std::vector<TypeInfo> types;

    const TypeInfo* find(const std::string& typeName) const;
    std::string version() const { return std::to_string(majorVersion) + "." + std::to_string(minorVersion); }
};

} // namespace mkw::framework
