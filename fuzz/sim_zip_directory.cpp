// A zip archive's directory is judged from outside bytes before the archive library reads them: any bytes get a
// verdict without reading outside them, and what the judge reads stays a small multiple of the archive (its last
// 64 KiB, the directories once, a local header's fixed fields per record, a few records per end record).
#include "sim/zip_directory.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mkw::sim;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::uint64_t asked = 0;
    const ReadStatus status = judgeZipDirectory(size, [&](std::uint64_t offset, std::size_t count) {
        asked += count;
        return offset < size ? std::string(bytes.substr(static_cast<std::size_t>(offset), count)) : std::string();
    });
    if (status != ReadStatus::read && status != ReadStatus::damaged && status != ReadStatus::tooLarge) std::abort();
    if (asked > 3 * static_cast<std::uint64_t>(size) + (2u << 20)) std::abort();
    return 0;
}
