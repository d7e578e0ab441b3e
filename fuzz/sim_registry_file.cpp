// The profile's registry file: any bytes either parse or raise RegistryError; what parses formats to a canonical
// text that parses back to itself.
#include "sim/registry_store.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string canonical = mkw::sim::RegistryStore::parse(text).format();
        if (mkw::sim::RegistryStore::parse(canonical).format() != canonical) std::abort();
    } catch (const mkw::platform::RegistryError&) {
    }
    return 0;
}
