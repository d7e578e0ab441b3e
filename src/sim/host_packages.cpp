#include "sim/host_packages.hpp"

#include "sim/ascii_names.hpp"

namespace mkw::sim {

bool hasExtension(const std::filesystem::path& file, std::string_view extension)
{
    return sameNameIgnoringCase(file.extension().string(), extension);
}

} // namespace mkw::sim
