// The simulated word processor's rich-text reader: any bytes either read or raise RtfError, never reading outside
// the input; what reads has at least one paragraph, and no run holds a line end or another control character but the
// tab and the line break.
#include "sim/rtf_reader.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool holdsControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 || byte == 0x7F) && byte != '\t' && byte != '\v') return true;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    try {
        const auto paragraphs = mkw::sim::readRtf(rtf);
        if (paragraphs.empty()) std::abort();
        for (const auto& paragraph : paragraphs) {
            if (paragraph.alignment < 0 || paragraph.alignment > 3) std::abort();
            for (const auto& run : paragraph.runs)
                if (run.text.empty() || holdsControlCharacter(run.text)) std::abort();
        }
    } catch (const mkw::sim::RtfError&) {
    }
    return 0;
}
