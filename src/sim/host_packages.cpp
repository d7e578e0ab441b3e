/*
 * Tells whether a file's extension, dot included, matches a given one, ignoring ASCII case.
 */
#include "sim/host_packages.hpp"

#include "text/ascii_case.hpp"

namespace mkw::sim {

bool hasExtension(const std::filesystem::path& file, std::string_view extension)
{
    return text::equalsIgnoringAsciiCase(file.extension().string(), extension);
}

} // namespace mkw::sim
