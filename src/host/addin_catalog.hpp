#pragma once

#include "platform/com.hpp"
#include "platform/office/host_type.hpp"
#include "platform/registry.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace mkw::host {

// An add-in registered for a host, as the host finds it in the registry.
struct RegisteredAddIn {
    std::string progId;
    std::string friendlyName;
    std::string description;
    std::uint32_t loadBehavior = 0;
    platform::Guid classId;
    std::filesystem::path server; // the in-process server file
};

// The add-ins registered for the host that load at its start-up (LoadBehavior with the start-up bit), for all users
// and for the current user, in name order. An entry whose class or server cannot be resolved is left out and
// named in problems.
std::vector<RegisteredAddIn> findStartupAddIns(platform::Registry& registry, platform::HostType host,
                                               std::vector<std::string>& problems);

} // namespace mkw::host
