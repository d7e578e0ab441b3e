// Byte helpers and reproducible input shapes shared by the codec and container tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::lztest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ParseHex(std::string_view hex)
{
    Bytes out;
    int high = -1;
    for (const char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue; // blanks and separators
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

inline std::string ToHex(const std::uint8_t* p, std::size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

inline std::string ToHex(const Bytes& b)
{
    return ToHex(b.data(), b.size());
}

inline Bytes Repeat(std::string_view unit, std::size_t total)
{
    Bytes out(total);
    for (std::size_t i = 0; i < total; ++i)
        out[i] = static_cast<std::uint8_t>(unit[i % unit.size()]);
    return out;
}

inline Bytes Random(std::size_t n, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

// Words from a small vocabulary with punctuation: compresses with many short and medium matches.
inline Bytes TextLike(std::size_t n, std::uint32_t seed)
{
    static const char* const words[] = {"marking", "classified", "the",        "mail", "of",     "release",
                                        "to",      "document",   "attachment", "and",  "secret", "a",
                                        "header",  "footer",     "level",      "user"};
    std::mt19937 gen(seed);
    Bytes out;
    while (out.size() < n) {
        const std::string_view w = words[gen() % 16];
        out.insert(out.end(), w.begin(), w.end());
        out.push_back(gen() % 9 == 0 ? '.' : ' ');
    }
    out.resize(n);
    return out;
}

// Random data with runs and repeated stretches of assorted lengths and distances, so that every token form shows up.
inline Bytes Mixed(std::size_t n, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    Bytes out;
    while (out.size() < n) {
        switch (gen() % 4) {
        case 0: // literals
            for (int i = gen() % 20; i >= 0; --i)
                out.push_back(static_cast<std::uint8_t>(gen()));
            break;
        case 1: // a run of one byte
            out.insert(out.end(), gen() % 40 + 1, static_cast<std::uint8_t>(gen()));
            break;
        default: // a copy of earlier data, possibly overlapping itself
            if (out.size() > 3) {
                const std::size_t distance = gen() % std::min<std::size_t>(out.size(), 600) + 1;
                const std::size_t length = gen() % 300 + 3;
                for (std::size_t i = 0; i < length; ++i)
                    out.push_back(out[out.size() - distance]);
            }
        }
    }
    out.resize(n);
    return out;
}

} // namespace mkw::lztest
