#pragma once
// The two filters that write binary data as text: ASCIIHex, two hexadecimal digits a byte, and ASCII85, five
// characters for four bytes or "z" for four zero bytes. ASCII85 thus decodes to four times what it is given, and its
// bytes are counted like any other decoder's. Each decodes a chunk at a time, never holding more than one chunk's
// output; white space is skipped, the end mark (">" or "~>") ends the data and what follows it is ignored, and any
// other character is damage.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mkw::pdf {

class AsciiDecoder {
public:
    enum class Kind { hex, base85 };
    using Sink = std::function<void(std::string_view)>;

    explicit AsciiDecoder(Kind kind) : kind_(kind) {}

    // Decodes the next bytes; what they give goes to `sink`, up to any damage. False once the data is damaged.
    bool feed(std::string_view bytes, const Sink& sink);
    // After the last bytes: the group cut short, as far as it goes. False when it cannot end there.
    bool finish(const Sink& sink);

private:
    bool hexDigit(char c, std::string& out);
    bool base85Digit(char c, std::string& out);

    Kind kind_;
    bool ended_ = false;
    bool tilde_ = false;      // ASCII85: "~" read, ">" expected
    std::uint32_t group_ = 0; // the digits of the group being read
    int digits_ = 0;
};

} // namespace mkw::pdf
