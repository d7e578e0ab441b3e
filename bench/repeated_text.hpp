// Text made of one piece repeated, as large test mails are.
#pragma once

#include <string>
#include <string_view>

namespace mkw::bench {

// The piece repeated until the text holds at least `bytes` bytes.
inline std::string Repeated(std::string_view piece, std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    return out;
}

} // namespace mkw::bench
