// The simulated word processor's rich-text reader: any bytes either read or raise RtfError, never reading outside
// the input; what reads has at least one paragraph, and no run holds a paragraph mark.
#include "sim/rtf_reader.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    try {
        const auto paragraphs = mkw::sim::readRtf(rtf);
        if (paragraphs.empty()) std::abort();
        for (const auto& paragraph : paragraphs) {
            if (paragraph.alignment < 0 || paragraph.alignment > 3) std::abort();
            for (const auto& run : paragraph.runs)
                if (run.text.empty() || run.text.find('\r') != std::string::npos) std::abort();
        }
    } catch (const mkw::sim::RtfError&) {
    }
    return 0;
}
