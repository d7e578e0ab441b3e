#include "pdf/ascii_decoders.hpp"

#include "pdf/char_classes.hpp"
#include "text/hex_escapes.hpp"

namespace mkw::pdf {

namespace {

// The first `count` bytes of a group, most significant first.
void appendGroup(std::uint32_t group, int count, std::string& out)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>(group >> (24 - 8 * i)));
}

} // namespace

bool AsciiDecoder::feed(std::string_view bytes, const Sink& sink)
{
    std::string out;
    bool sound = true;
    for (std::size_t at = 0; at < bytes.size() && sound && !ended_; ++at)
        sound = kind_ == Kind::hex ? hexDigit(bytes[at], out) : base85Digit(bytes[at], out);
    // What was decoded before any damage goes on, however the data was cut into chunks.
    if (!out.empty()) sink(out);
    return sound;
}

bool AsciiDecoder::hexDigit(char c, std::string& out)
{
    if (isWhite(c)) return true;
    if (c == '>') {
        ended_ = true;
        return true;
    }
    const int value = text::hexDigitValue(c);
    if (value < 0) return false;
    group_ = (group_ << 4) | static_cast<std::uint32_t>(value);
    if (++digits_ == 2) {
        out.push_back(static_cast<char>(group_));
        group_ = 0;
        digits_ = 0;
    }
    return true;
}

bool AsciiDecoder::base85Digit(char c, std::string& out)
{
    if (tilde_) {
        ended_ = c == '>';
        return ended_;
    }
    if (isWhite(c)) return true;
    if (c == '~') {
        tilde_ = true;
        return true;
    }
    if (c == 'z' && digits_ == 0) {
        out.append(4, '\0');
        return true;
    }
    if (c < '!' || c > 'u') return false;
    const std::uint64_t group = std::uint64_t{group_} * 85 + static_cast<std::uint64_t>(c - '!');
    if (group > 0xFFFFFFFFu) return false;
    group_ = static_cast<std::uint32_t>(group);
    if (++digits_ == 5) {
        appendGroup(group_, 4, out);
        group_ = 0;
        digits_ = 0;
    }
    return true;
}

bool AsciiDecoder::finish(const Sink& sink)
{
    if (tilde_ && !ended_) return false;
    std::string out;
    if (kind_ == Kind::hex && digits_ == 1) {
        // A last digit alone stands for its byte's high half.
        out.push_back(static_cast<char>(group_ << 4));
    } else if (kind_ == Kind::base85 && digits_ > 0) {
        if (digits_ == 1) return false;
        // A group cut short is padded with the highest digit and gives one byte fewer than it has digits.
        std::uint64_t group = group_;
        for (int i = digits_; i < 5; ++i)
            group = group * 85 + 84;
        if (group > 0xFFFFFFFFu) return false;
        appendGroup(static_cast<std::uint32_t>(group), digits_ - 1, out);
    }
    digits_ = 0;
    if (!out.empty()) sink(out);
    return true;
}

} // namespace mkw::pdf
