// The PDF decoders that undo compression, predictors and ASCII encodings, and the count of claimed objects, take bytes
// from outside (a stream of an attachment). Any bytes, with any parameters: never reading outside them, never holding
// more than a row or 64 KiB of decoded bytes at a time, and the same result whether the bytes come at once or byte by
// byte.
#include "pdf/ascii_decoders.hpp"
#include "pdf/claimed_objects.hpp"
#include "pdf/lzw_decoder.hpp"
#include "pdf/predictor.hpp"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mkw::pdf;
    if (size < 4) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
    const auto decodeLzw = [&](std::size_t chunk) {
        LzwDecoder lzw(data[0] & 1);
        std::string out;
        bool sound = true;
        for (std::size_t at = 0; at < bytes.size() && sound; at += chunk)
            sound = lzw.feed(bytes.substr(at, chunk), [&](std::string_view part) {
                if (part.size() > (64u << 10) + 4096) __builtin_trap();
                out += part;
            });
        return std::make_pair(sound, out);
    };
    if (decodeLzw(bytes.size() + 1) != decodeLzw(1)) __builtin_trap();

    // Every predictor and bit width, and some that are refused.
    constexpr std::int64_t kPredictors[] = {2, 10, 11, 12, 13, 14, 15, 1, 3};
    constexpr std::int64_t kBits[] = {1, 2, 4, 8, 16, 3};
    const auto params =
        predictorParams(kPredictors[data[1] % 9], 1 + data[2] % 4, kBits[(data[2] >> 4) % 6], 1 + data[3]);
    if (params) {
        PredictorDecoder rows(*params);
        std::size_t decoded = 0;
        const auto sink = [&](std::string_view row) { decoded += row.size(); };
        if (rows.feed(bytes, sink)) rows.finish(sink);
        if (decoded > bytes.size()) __builtin_trap();
    }

    // ASCIIHex and ASCII85: the same bytes whether fed at once or byte by byte, never more than four per character.
    for (const auto kind : {AsciiDecoder::Kind::hex, AsciiDecoder::Kind::base85}) {
        const auto decodeAscii = [&](std::size_t chunk) {
            AsciiDecoder ascii(kind);
            std::string out;
            const auto sink = [&](std::string_view part) { out += part; };
            bool sound = true;
            for (std::size_t at = 0; at < bytes.size() && sound; at += chunk)
                sound = ascii.feed(bytes.substr(at, chunk), sink);
            sound = sound && ascii.finish(sink);
            return std::make_pair(sound, out);
        };
        const auto whole = decodeAscii(bytes.size() + 1);
        if (whole != decodeAscii(1) || whole.second.size() > 4 * bytes.size()) __builtin_trap();
    }

    ClaimedObjects whole;
    whole.feed(bytes);
    whole.finish();
    ClaimedObjects split;
    for (char c : bytes)
        split.feed(std::string_view(&c, 1));
    split.finish();
    if (whole.total() != split.total() || whole.uncountable() != split.uncountable()) __builtin_trap();
    return 0;
}
