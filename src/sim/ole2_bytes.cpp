/*
 * Converts text taken from binary office files to UTF-8. UTF-16LE is converted unit by unit, UTF-8
 * is only validated, and other Windows code pages go through iconv. It also cuts text at its
 * terminating zero.
 */
#include "sim/ole2_bytes.hpp"

#include "json/unicode.hpp"
#include <cerrno>
#include <iconv.h>

namespace mkw::sim {

std::string utf16leText(std::string_view bytes)
{
    std::string text;
    // The loop stops before an odd last byte. The pair 0x41 0x00 forms the unit 0x0041, which is
    // "A".
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        json::append_utf16_unit(text, static_cast<char16_t>(low | high << 8));
    }
    return text;
}

std::optional<std::string> codePageText(std::string_view bytes, unsigned codePage)
{
    if (codePage == 1200) return utf16leText(bytes);
    if (codePage == 65001) {
        if (!json::is_valid_utf8(bytes)) return std::nullopt;
        return std::string(bytes);
    }
    // Code pages 20127 and 10000 use iconv's own names, and every other code page is named "CP"
    // plus its number, so 1252 becomes "CP1252". A name iconv does not know makes iconv_open fail,
    // and the result is nothing.
    const std::string name = codePage == 20127   ? "ASCII"
                             : codePage == 10000 ? "MACINTOSH"
                                                 : "CP" + std::to_string(codePage);
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string text;
    std::string in(bytes);
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char buffer[256];
    bool ok = true;
    // E2BIG only means the 256-byte buffer filled: what was converted is kept and the loop goes on
    // with the rest. Any other error, such as an invalid or incomplete sequence, discards
    // everything.
    while (inLeft > 0) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
        text.append(buffer, static_cast<std::size_t>(outPointer - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(converter);
    if (!ok) return std::nullopt;
    return text;
}

std::string_view beforeZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

std::string_view beforeZeroUtf16(std::string_view bytes)
{
    // Only aligned pairs are tested, so zero bytes that straddle two code units do not end the
    // text.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') return bytes.substr(0, i);
    return bytes;
}

} // namespace mkw::sim
