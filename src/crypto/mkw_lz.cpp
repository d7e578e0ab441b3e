#include "crypto/mkw_lz.hpp"

#include "crypto/load_store_le.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace mkw {
namespace {

constexpr std::uint32_t kSlots = 4096;
constexpr std::uint32_t kMinMatch = 3;
constexpr std::uint32_t kMaxMatch = 273;
constexpr std::uint32_t kMaxShortMatch = 17; // longest match of the 2-byte token
constexpr std::int32_t kMainPhaseTail = 11;  // the main phase runs while p + 11 <= N
constexpr std::uint32_t kGroupTokens = 32;   // tokens per control word
constexpr std::uint32_t kMaxTokenBytes = 3;  // a long match token
constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;

// Only bits 0 to 23 of the word take part, so a position hashes as soon as its three bytes exist.
inline std::uint32_t SlotOf(std::uint32_t v) noexcept
{
    return (v ^ (v >> 12)) & (kSlots - 1);
}

inline std::uint32_t Word3(const std::uint8_t* p) noexcept
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

// Length of the common run of a and b, from `start` up to at most `limit` bytes; both ranges hold `limit` bytes.
inline std::uint32_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t start,
                                 std::uint32_t limit) noexcept
{
    std::uint32_t n = start;
    while (n + 8 <= limit) {
        const std::uint64_t diff = Load64Le(a + n) ^ Load64Le(b + n);
        if (diff != 0) return n + static_cast<std::uint32_t>(std::countr_zero(diff)) / 8;
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Writes the length prefix and returns where the groups begin.
inline std::uint8_t* WritePrefix(std::uint8_t* out, std::uint32_t n) noexcept
{
    if (n < 0x8000) {
        Store16Le(out, static_cast<std::uint16_t>(n));
        return out + 2;
    }
    Store16Le(out, static_cast<std::uint16_t>(0x8000 | (n & 0x7FFF)));
    Store16Le(out + 2, static_cast<std::uint16_t>(n >> 15));
    return out + 4;
}

// The control word being filled and where it goes. After the 32nd token the next (zero) word is reserved at once,
// even when no token follows, as the format demands.
struct ControlWriter {
    std::uint8_t* at;
    std::uint32_t bits = 0;
    std::uint32_t mask = 1;

    void Next(std::uint8_t*& op) noexcept
    {
        mask <<= 1;
        if (mask == 0) {
            Store32Le(at, bits);
            at = op;
            op += 4;
            bits = 0;
            mask = 1;
        }
    }
};

} // namespace

std::uint32_t MkwLzEncodeBound(std::uint32_t plainLen) noexcept
{
    return plainLen + plainLen / 8 + 16;
}

std::int32_t MkwLzEncode(const std::uint8_t* plain, std::int32_t plainLen, std::uint8_t* comp) noexcept
{
    if (plainLen < 0) return 0;
    const auto n = static_cast<std::uint32_t>(plainLen);
    std::uint8_t* op = WritePrefix(comp, n);
    if (n == 0) return static_cast<std::int32_t>(op - comp);

    ControlWriter control{op};
    op += 4;
    std::uint32_t p = 0;

    if (plainLen >= kMainPhaseTail) {
        // A slot's word is read before its position; a slot that was never written holds a word whose own slot
        // differs, so it can never confirm a candidate and the position table needs no clearing.
        std::uint32_t words[kSlots];
        std::uint32_t positions[kSlots];
        std::fill(std::begin(words), std::end(words), 0u);
        words[0] = 1;

        const std::uint32_t last = n - kMainPhaseTail;
        while (p <= last) {
            const std::uint32_t v = Load32Le(plain + p);
            const std::uint32_t slot = SlotOf(v);
            const std::uint32_t w = words[slot];
            words[slot] = v;
            if (((w ^ v) & 0xFFFFFF) == 0) {
                const std::uint32_t o = positions[slot];
                positions[slot] = p;
                if (p - o >= kMinMatch) {
                    control.bits |= control.mask;
                    const std::uint32_t limit = std::min(kMaxMatch, n - 1 - p);
                    const std::uint32_t length = MatchLength(plain + o, plain + p, kMinMatch, limit);
                    if (length <= kMaxShortMatch) {
                        Store16Le(op, static_cast<std::uint16_t>(slot << 4 | (length - 2)));
                        op += 2;
                    } else {
                        Store16Le(op, static_cast<std::uint16_t>(slot << 4));
                        op[2] = static_cast<std::uint8_t>(length - 18);
                        op += 3;
                    }
                    p += length;
                    control.Next(op);
                    continue;
                }
            } else {
                positions[slot] = p;
            }
            *op++ = plain[p++];
            control.Next(op);
        }
    }

    // Tail phase: the rest as literals, recorded nowhere.
    while (p < n) {
        *op++ = plain[p++];
        control.Next(op);
    }
    Store32Le(control.at, control.bits);
    return static_cast<std::int32_t>(op - comp);
}

std::int32_t MkwLzDecodedLength(const std::uint8_t* comp, std::int32_t compLen) noexcept
{
    if (comp == nullptr || compLen < 2) return -1;
    const std::uint32_t low = Load16Le(comp);
    if ((low & 0x8000) == 0) return static_cast<std::int32_t>(low);
    if (compLen < 4) return -1;
    return static_cast<std::int32_t>((low & 0x7FFF) | std::uint32_t{Load16Le(comp + 2)} << 15);
}

std::int64_t MkwLzMaxDecodedLength(std::int32_t compLen) noexcept
{
    return compLen > 0 ? std::int64_t{compLen} * (kMaxMatch / kMaxTokenBytes) : 0;
}

void CopyBytesForward(const std::uint8_t* src, std::uint8_t* dst, std::int32_t n) noexcept
{
    for (std::int32_t i = 0; i < n; ++i)
        dst[i] = src[i];
}

namespace {

// The decoder of both entry points. `target` is the count to produce (N, or min(N, limit) for a prefix); `plain`
// holds at least `target` bytes. Returns `target` on success, the count produced when the input ends first, -1 for
// a damaged stream. The full decoder also requires the input to end with the last token (or with one trailing
// control word when that token closed its group).
class Decoder {
public:
    Decoder(const std::uint8_t* in, const std::uint8_t* inEnd, std::uint8_t* out, std::uint32_t declared,
            std::uint32_t target) noexcept
        : ip_(in), end_(inEnd), out_(out), declared_(declared), target_(target)
    {
        std::fill(std::begin(positions_), std::end(positions_), kEmptySlot);
    }

    std::int32_t Run(bool wholeStream) noexcept
    {
        std::uint32_t left = 0; // tokens left in the current group
        while (x_ < target_) {
            if (end_ - ip_ < 4) return Produced();
            std::uint32_t control = Load32Le(ip_);
            ip_ += 4;
            left = kGroupTokens;
            if (end_ - ip_ >= kFastInput && target_ - x_ >= kFastOutput) {
                if (!FastGroup(control)) return -1;
                continue;
            }
            for (; left > 0 && x_ < target_; --left, control >>= 1) {
                const int status = Token(control & 1);
                if (status < 0) return -1;
                if (status == 0) return Produced();
            }
        }
        if (!wholeStream) return static_cast<std::int32_t>(target_);
        const auto rest = end_ - ip_;
        if (rest == 0 || (rest == 4 && left == 0)) return static_cast<std::int32_t>(target_);
        return -1;
    }

private:
    // A group takes at most 96 bytes of input and gives at most 8736 bytes of output. The fast path also copies
    // literals 32 bytes at a time and matches 16 at a time, overrunning by up to that much; what it overruns is
    // rewritten by the tokens that follow.
    static constexpr std::ptrdiff_t kFastInput = kGroupTokens * kMaxTokenBytes + 32;
    static constexpr std::uint32_t kFastOutput = kGroupTokens * kMaxMatch + 32;

    std::int32_t Produced() const noexcept { return static_cast<std::int32_t>(x_); }

    void Record(std::uint32_t r) noexcept { positions_[SlotOf(Word3(out_ + r))] = r; }

    // Decodes one token with every bound checked: 1 done, 0 the input ended first, -1 damaged.
    int Token(bool isMatch) noexcept
    {
        if (!isMatch) {
            if (ip_ == end_) return 0;
            out_[x_] = *ip_++;
            // One deferred position at most per literal, so the table matches the encoder's at every match.
            if (r_ + 2 <= x_) Record(r_++);
            ++x_;
            return 1;
        }
        if (end_ - ip_ < 2) return 0;
        const std::uint32_t w = Load16Le(ip_);
        ip_ += 2;
        std::uint32_t length = (w & 15) + 2;
        if (length == 2) {
            if (ip_ == end_) return 0;
            length = std::uint32_t{*ip_++} + 18;
        }
        const std::uint32_t source = positions_[w >> 4];
        if (source >= x_) return -1; // an empty slot
        if (length > declared_ - x_) return -1;
        if (length > target_ - x_) { // a prefix ends inside this match
            CopyBytesForward(out_ + source, out_ + x_, static_cast<std::int32_t>(target_ - x_));
            x_ = target_;
            return 1;
        }
        CopyBytesForward(out_ + source, out_ + x_, static_cast<std::int32_t>(length));
        while (r_ <= x_)
            Record(r_++);
        x_ += length;
        r_ = x_;
        return 1;
    }

    // Decodes a whole group of 32 tokens whose input and output the caller has found room for (kFastInput,
    // kFastOutput). Works on locals: the output writes could otherwise alias the members. False when damaged.
    bool FastGroup(std::uint32_t control) noexcept
    {
        const std::uint8_t* ip = ip_;
        std::uint8_t* const out = out_;
        std::uint32_t* const positions = positions_;
        std::uint32_t x = x_, r = r_;
        auto record = [&](std::uint32_t at) { positions[SlotOf(Word3(out + at))] = at; };
        std::uint32_t left = kGroupTokens;
        while (left > 0) {
            if ((control & 1) == 0) {
                const std::uint32_t run = control == 0 ? left : static_cast<std::uint32_t>(std::countr_zero(control));
                std::memcpy(out + x, ip, 32);
                // Literal p records the oldest unrecorded position when that lies at least 2 before p.
                const std::uint32_t runEnd = x + run;
                for (std::uint32_t p = std::max(x, r + 2); p < runEnd; ++p)
                    record(r++);
                ip += run;
                x = runEnd;
                left -= run;
                control = run < 32 ? control >> run : 0;
                continue;
            }
            const std::uint32_t w = Load16Le(ip);
            ip += 2;
            std::uint32_t length = (w & 15) + 2;
            if (length == 2) length = std::uint32_t{*ip++} + 18;
            const std::uint32_t source = positions[w >> 4];
            if (source >= x) return false; // an empty slot
            const std::uint32_t distance = x - source;
            std::uint8_t* dst = out + x;
            const std::uint8_t* src = out + source;
            if (distance >= 16) {
                for (std::uint32_t i = 0; i < length; i += 16)
                    std::memcpy(dst + i, src + i, 16);
            } else if (distance >= 8) {
                for (std::uint32_t i = 0; i < length; i += 8)
                    std::memcpy(dst + i, src + i, 8);
            } else {
                CopyBytesForward(src, dst, static_cast<std::int32_t>(length));
            }
            while (r < x)
                record(r++);
            // x begins with the same three bytes as its source, so it hashes to the same slot.
            positions[w >> 4] = x;
            x += length;
            r = x;
            control >>= 1;
            --left;
        }
        ip_ = ip;
        x_ = x;
        r_ = r;
        return true;
    }

    const std::uint8_t* ip_;
    const std::uint8_t* end_;
    std::uint8_t* out_;
    std::uint32_t declared_;
    std::uint32_t target_;
    std::uint32_t x_ = 0; // output position
    std::uint32_t r_ = 0; // first output position not yet recorded
    std::uint32_t positions_[kSlots];
};

// Where the tokens begin: after the 2- or 4-byte prefix (its form, not its value, decides). The caller has checked
// that the prefix fits.
inline const std::uint8_t* TokensOf(const std::uint8_t* comp) noexcept
{
    return comp + ((Load16Le(comp) & 0x8000) != 0 ? 4 : 2);
}

} // namespace

std::int32_t MkwLzDecode(const std::uint8_t* comp, std::int32_t compLen, std::uint8_t* plain,
                         std::int32_t plainCap) noexcept
{
    const std::int32_t n = MkwLzDecodedLength(comp, compLen);
    if (n < 0 || n > plainCap) return -1;
    const std::uint8_t* in = TokensOf(comp);
    const std::uint8_t* end = comp + compLen;
    if (n == 0) return in == end ? 0 : -1;
    if (plain == nullptr) return -1;
    Decoder decoder(in, end, plain, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n));
    return decoder.Run(true);
}

std::int32_t MkwLzDecodePrefix(const std::uint8_t* comp, std::int32_t compLen, std::uint8_t* partial,
                               std::int32_t limit) noexcept
{
    if (limit < 0) return -1;
    const std::int32_t n = MkwLzDecodedLength(comp, compLen);
    if (n < 0) return -1;
    const std::int32_t target = std::min(n, limit);
    if (target == 0) return 0;
    if (partial == nullptr) return -1;
    Decoder decoder(TokensOf(comp), comp + compLen, partial, static_cast<std::uint32_t>(n),
                    static_cast<std::uint32_t>(target));
    return decoder.Run(false);
}

} // namespace mkw
