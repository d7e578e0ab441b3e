/*
 * Checks the MkwLz codec in several ways. Encoder output is compared byte for byte with
 * ReferenceEncode, a direct reading of the format. TokensOf parses streams to inspect token forms
 * and lengths. Encode, Decode and DecodePrefix wrap the pointer-and-length API in buffers sized
 * exactly, so that sanitizers catch overruns. The tests cover the format examples, round trips
 * over many shapes and sizes, prefix limits, damaged streams, argument checks and
 * CopyBytesForward.
 */
#include "crypto/load_store_le.hpp"
#include "crypto/mkw_lz.hpp"
#include "lz_test_data.hpp"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace mkw {
namespace {

using namespace lztest;

// The encoder exactly as the format describes it, written for clarity rather than speed: the oracle for the byte
// exactness of MkwLzEncode.
Bytes ReferenceEncode(const Bytes& in)
{
    const std::size_t n = in.size();
    Bytes out;
    auto put16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Header: lengths below 32768 take two little-endian bytes. Otherwise the first word holds the
    // low 15 bits with bit 15 set, and the second holds n >> 15. For example, 32768 gives 00 80
    // then 01 00, which is checked below as "00800100".
    if (n < 32768) {
        put16(static_cast<std::uint32_t>(n));
    } else {
        put16(0x8000 | (n & 0x7FFF));
        put16(static_cast<std::uint32_t>(n >> 15));
    }
    // An empty input is just the two-byte header, "0000", with no control word.
    if (n == 0) return out;
    // Four bytes are reserved for a control word before each group of 32 tokens, and bit i is set
    // when token i is a match. The next word is reserved as soon as the 32nd token is written,
    // even if nothing follows. This is the trailing zero word seen after 32 zeros.
    std::size_t controlAt = out.size();
    out.resize(out.size() + 4);
    int bit = 0;
    auto advance = [&] {
        if (++bit == 32) {
            controlAt = out.size();
            out.resize(out.size() + 4);
            bit = 0;
        }
    };
    // There are 4096 slots, each keeping the last position hashed there (-1 while empty) and the
    // four bytes read at that position.
    std::vector<long> position(4096, -1);
    std::vector<std::uint32_t> word(4096);
    std::size_t p = 0;
    // Matching is tried only while 11 bytes remain from p; the rest are literals.
    while (p + 11 <= n) {
        const std::uint32_t v = in[p] | in[p + 1] << 8 | in[p + 2] << 16 | std::uint32_t{in[p + 3]} << 24;
        // For "abca", v is 0x61636261, and 0x261 ^ 0x636 gives slot 0x457. This is the 0x457 in
        // the example token 7C45.
        const std::uint32_t s = (v ^ (v >> 12)) & 0xFFF;
        const long o = position[s];
        const std::uint32_t w = word[s];
        position[s] = static_cast<long>(p);
        word[s] = v;
        // The slot is updated before this test, so the candidate is the previous position with the
        // same slot. Only the low three bytes are compared, because different words can share a
        // slot, and matching always starts from three verified bytes. A distance under 3 never
        // matches, so runs of one or two repeating bytes stay literal: 100 'a' give 2 + 16 + 100 =
        // 118 bytes.
        if (o >= 0 && ((w ^ v) & 0xFFFFFF) == 0 && static_cast<long>(p) - o >= 3) {
            out[controlAt + bit / 8] |= static_cast<std::uint8_t>(1 << (bit % 8));
            // 273 is 18 plus the largest extra byte, 255. Stopping at n - 1 keeps the last input
            // byte a literal.
            const std::size_t lmax = std::min<std::size_t>(273, n - 1 - p);
            std::size_t length = 3;
            // The source may overlap the bytes being matched, as with abc x6, where o is 0, p is 3
            // and the length reaches 14.
            while (length < lmax && in[o + length] == in[p + length])
                ++length;
            if (length <= 17) {
                // The token holds the slot, not the distance. A nibble of 1 to 15 means length 3
                // to 17; for abc x6, 0x457C gives 12 + 2 = 14.
                put16(s << 4 | static_cast<std::uint32_t>(length - 2));
            } else {
                // A zero nibble marks the long form: 0x4570 with extra byte 0x62 gives 98 + 18 =
                // 116 for abc x40.
                put16(s << 4);
                out.push_back(static_cast<std::uint8_t>(length - 18));
            }
            // Positions inside a match are skipped without entering the table.
            p += length;
        } else {
            out.push_back(in[p++]);
        }
        advance();
    }
    while (p < n) {
        out.push_back(in[p++]);
        advance();
    }
    return out;
}

struct Token {
    bool match;
    std::uint32_t length; // plain bytes produced
    std::uint32_t size;   // stream bytes taken
};

// The tokens of a well-formed stream, in order.
std::vector<Token> TokensOf(const Bytes& stream)
{
    // The stream has no end mark, so the declared length decides when parsing stops. Bit 7 of the
    // second byte selects the four-byte header.
    const std::int32_t n = MkwLzDecodedLength(stream.data(), static_cast<std::int32_t>(stream.size()));
    std::size_t at = (stream[1] & 0x80) ? 4 : 2;
    std::vector<Token> tokens;
    std::int64_t produced = 0;
    while (produced < n) {
        std::uint32_t control =
            stream.at(at) | stream.at(at + 1) << 8 | stream.at(at + 2) << 16 | std::uint32_t{stream.at(at + 3)} << 24;
        at += 4;
        // Stopping at n leaves a trailing empty control word unread. The at() calls throw if the
        // stream is shorter than its tokens claim.
        for (int bit = 0; bit < 32 && produced < n; ++bit, control >>= 1) {
            if ((control & 1) == 0) {
                tokens.push_back({false, 1, 1});
                ++at;
            } else {
                const std::uint32_t w = stream.at(at) | stream.at(at + 1) << 8;
                if ((w & 15) != 0)
                    tokens.push_back({true, (w & 15) + 2, 2});
                else
                    tokens.push_back({true, stream.at(at + 2) + 18u, 3});
                at += tokens.back().size;
            }
            produced += tokens.back().length;
        }
    }
    return tokens;
}

Bytes Encode(const Bytes& in)
{
    // The buffer is sized by MkwLzEncodeBound and then cut to the length written. Even an empty
    // input yields the two-byte header.
    Bytes out(MkwLzEncodeBound(static_cast<std::uint32_t>(in.size())));
    const std::int32_t len = MkwLzEncode(in.data(), static_cast<std::int32_t>(in.size()), out.data());
    EXPECT_GE(len, 2);
    out.resize(static_cast<std::size_t>(len));
    return out;
}

std::int32_t Len(const Bytes& b)
{
    return static_cast<std::int32_t>(b.size());
}

// Decodes into a buffer of exactly the capacity given, so that any write beyond it is caught by the sanitizers.
std::pair<std::int32_t, Bytes> Decode(const Bytes& stream, std::int32_t capacity)
{
    Bytes out(static_cast<std::size_t>(capacity));
    const std::int32_t r = MkwLzDecode(stream.data(), Len(stream), out.data(), capacity);
    return {r, out};
}

std::pair<std::int32_t, Bytes> DecodePrefix(const Bytes& stream, std::int32_t limit, std::int32_t n)
{
    // Sized to min(limit, n), clamped at zero, so a write past either the limit or the declared
    // length is caught.
    Bytes out(static_cast<std::size_t>(std::max(0, std::min(limit, n))));
    const std::int32_t r = MkwLzDecodePrefix(stream.data(), Len(stream), out.data(), limit);
    return {r, out};
}

TEST(MkwLzCodec, EncodesTheFormatExamplesByteForByte)
{
    const struct {
        const char* name;
        Bytes plain;
        std::string stream;
    } cases[] = {
        {"empty", {}, "0000"},
        {"abc", Repeat("abc", 3), "0300 00000000 616263"},
        {"abc x6, one overlapping match", Repeat("abc", 18), "1200 08000000 616263 7C45 63"},
        {"abc x40, a long match", Repeat("abc", 120), "7800 08000000 616263 704562 63"},
        {"32 zeros", Bytes(32, 0), "2000 00000000" + std::string(64, '0') + "00000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex(Encode(c.plain)), ToHex(ParseHex(c.stream))) << c.name;
    }
    const Bytes letters = Encode(Bytes(100, 'a'));
    EXPECT_EQ(letters.size(), 118u) << "4 control words, no match";
    for (const Token& t : TokensOf(letters))
        EXPECT_FALSE(t.match);

    EXPECT_EQ(ToHex(Encode(Bytes(32768, 7)).data(), 4), "00800100");
    EXPECT_EQ(ToHex(Encode(Bytes(32767, 7)).data(), 2), "FF7F");
}

TEST(MkwLzCodec, ShortAndLongMatchFormsAndTheLengthCap)
{
    // 17 distinct bytes twice, then a different tail: one match of exactly 17 bytes.
    const std::string u17 = "ABCDEFGHIJKLMNOPQ", u18 = "ABCDEFGHIJKLMNOPQR", tail = "0123456789xy";
    // Repeat's second argument is a byte count (Repeat("abc", 3) declares 3). So 46 and 48 give
    // exactly one copy of each pattern.
    const Bytes m17 = Encode(Repeat(u17 + u17 + tail, 46));
    const Bytes m18 = Encode(Repeat(u18 + u18 + tail, 48));
    auto onlyMatch = [](const Bytes& stream) {
        std::vector<Token> matches;
        for (const Token& t : TokensOf(stream))
            if (t.match) matches.push_back(t);
        EXPECT_EQ(matches.size(), 1u);
        return matches.empty() ? Token{} : matches[0];
    };
    const Token t17 = onlyMatch(m17), t18 = onlyMatch(m18);
    EXPECT_EQ(t17.length, 17u);
    EXPECT_EQ(t17.size, 2u);
    // The match token follows the 2-byte header, the control word and 17 literals; its low nibble,
    // 15, means length 17.
    EXPECT_EQ(m17[2 + 4 + 17] & 15, 15) << "c = 15";
    EXPECT_EQ(t18.length, 18u);
    EXPECT_EQ(t18.size, 3u);
    // Here the match is the 3-byte form, and the byte after its slot word holds length - 18.
    EXPECT_EQ(m18[2 + 4 + 18 + 2], 0) << "extra byte 0";

    // A period-3 pattern far longer than 273 bytes: every match is capped at 273 (extra byte 255).
    const Bytes longRun = Encode(Repeat("xyz", 2000));
    std::uint32_t longest = 0;
    for (const Token& t : TokensOf(longRun))
        longest = std::max(longest, t.length);
    EXPECT_EQ(longest, 273u);
}

TEST(MkwLzCodec, RoundTripsAndMatchesTheReferenceEncoderOverShapesAndSizes)
{
    const std::vector<std::pair<const char*, std::function<Bytes(std::size_t)>>> shapes = {
        {"random", [](std::size_t n) { return Random(n, 11); }},
        {"zeros", [](std::size_t n) { return Bytes(n, 0); }},
        {"period 2", [](std::size_t n) { return Repeat("ab", n); }},
        {"period 3", [](std::size_t n) { return Repeat("abc", n); }},
        {"period 7", [](std::size_t n) { return Repeat("Markwar", n); }},
        {"text", [](std::size_t n) { return TextLike(n, 5); }},
        {"mixed", [](std::size_t n) { return Mixed(n, 9); }},
        {"xyz then zeros",
         [](std::size_t n) {
             Bytes b(n, 0);
             std::copy_n("xyz", std::min<std::size_t>(n, 3), b.begin());
             return b;
         }},
    };
    std::vector<std::size_t> sizes;
    for (std::size_t n = 0; n <= 12; ++n)
        sizes.push_back(n);
    // Sizes 0 to 12 span the 11-byte threshold for matching. 275 passes the length cap, and 32767
    // and 32768 straddle the header switch.
    for (std::size_t n : {31, 32, 33, 64, 275, 32767, 32768, 40000})
        sizes.push_back(n);

    for (const auto& [name, make] : shapes) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(size) + " bytes");
            const Bytes plain = make(size);
            const std::int32_t n = Len(plain);
            const Bytes stream = Encode(plain);
            ASSERT_EQ(ToHex(stream), ToHex(ReferenceEncode(plain)));
            EXPECT_LE(stream.size(), MkwLzEncodeBound(static_cast<std::uint32_t>(n)));
            EXPECT_EQ(MkwLzDecodedLength(stream.data(), Len(stream)), n);

            const auto [r, out] = Decode(stream, n);
            ASSERT_EQ(r, n);
            ASSERT_EQ(out, plain);
            if (n > 0) {
                EXPECT_FALSE(TokensOf(stream).back().match) << "the last byte is always a literal";
            }

            // n + 1 and INT_MAX go past the declared length, and the result must still stop at n.
            // Negative limits, from n - 1 when n is 0, are skipped.
            for (const std::int32_t limit : {0, 1, n / 2, n - 1, n, n + 1, INT_MAX}) {
                if (limit < 0) continue;
                const auto [pr, pout] = DecodePrefix(stream, limit, n);
                const std::int32_t expected = std::min(n, limit);
                ASSERT_EQ(pr, expected) << "limit " << limit;
                ASSERT_TRUE(std::equal(pout.begin(), pout.end(), plain.begin())) << "limit " << limit;
            }
        }
    }
}

TEST(MkwLzCodec, AgreesWithTheReferenceEncoderOnRandomInputs)
{
    // A fixed seed makes any failing case reproducible by its index.
    std::mt19937 gen(2024);
    for (int i = 0; i < 300; ++i) {
        const Bytes plain = Mixed(gen() % 5000, gen());
        const Bytes stream = Encode(plain);
        ASSERT_EQ(ToHex(stream), ToHex(ReferenceEncode(plain))) << "case " << i;
        ASSERT_EQ(Decode(stream, Len(plain)).second, plain) << "case " << i;
    }
}

TEST(MkwLzCodec, PrefixDecoderStopsExactlyAtEveryLimit)
{
    // Limits inside the overlapping match of abc x6 (output positions 3 to 16), and every limit of a mixed input.
    const Bytes abc = Repeat("abc", 18);
    const Bytes mixed = Mixed(3000, 77);
    for (const Bytes* plain : {&abc, &mixed}) {
        const Bytes stream = Encode(*plain);
        const std::int32_t n = Len(*plain);
        for (std::int32_t limit = 0; limit <= n + 2; ++limit) {
            const auto [r, out] = DecodePrefix(stream, limit, n);
            ASSERT_EQ(r, std::min(limit, n));
            ASSERT_TRUE(std::equal(out.begin(), out.end(), plain->begin())) << "limit " << limit;
        }
    }
}

TEST(MkwLzCodec, DamagedStreamsFailWithoutLeavingTheirBuffers)
{
    const Bytes abc6 = ParseHex("1200 08000000 616263 7C45 63");
    struct Case {
        const char* name;
        Bytes stream;
        std::int32_t capacity;
        std::int32_t expected; // -1 damaged, else the count produced before the input ended
    };
    // A count of -1 means the stream is damaged. A short stream whose tokens are otherwise valid
    // instead returns what it produced, for example 18 of a declared 19.
    const Case cases[] = {
        {"no prefix", {}, 8, -1},
        {"one byte", ParseHex("05"), 8, -1},
        {"4-byte prefix cut", ParseHex("008001"), 40000, -1},
        {"match through an empty slot", ParseHex("0500 01000000 1300"), 5, -1},
        {"match past the declared length", ParseHex("1000 08000000 616263 7C45 63"), 16, -1},
        {"declared length above the capacity", abc6, 17, -1},
        {"literal past the declared length", ParseHex("0200 00000000 616263"), 2, -1},
        {"bytes after the last token", ParseHex("0300 00000000 616263 00"), 3, -1},
        {"declared zero with tokens", ParseHex("0000 00000000 61"), 0, -1},
        {"declared longer than the tokens", ParseHex("1300 08000000 616263 7C45 63"), 19, 18},
        {"ends inside a long match token", ParseHex("7800 08000000 616263 7045"), 120, 3},
        {"ends inside the control word", ParseHex("0300 0000"), 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.stream, c.capacity).first, c.expected) << c.name;
    }
    // A prefix decode does not look past its limit, but a token it reads may not pass the declared length.
    EXPECT_EQ(DecodePrefix(ParseHex("0300 00000000 616263 00"), 3, 3).first, 3);
    EXPECT_EQ(DecodePrefix(ParseHex("1000 08000000 616263 7C45 63"), 10, 16).first, -1);
    EXPECT_EQ(DecodePrefix(ParseHex("0500 01000000 1300"), 5, 5).first, -1);

    // Cuts of real streams report less than the declared length; only the trailing control word written after a full
    // group may go. The long one is decoded mostly by whole groups.
    for (const std::size_t size : {2500, 60000}) {
        const Bytes plain = Mixed(size, 3);
        const Bytes stream = Encode(plain);
        const std::size_t stride = size < 10000 ? 1 : 61;
        for (std::size_t cut = 0; cut < stream.size(); cut += stride) {
            const Bytes part(stream.begin(), stream.begin() + static_cast<long>(cut));
            const std::int32_t r = Decode(part, Len(plain)).first;
            // The only cut allowed to decode fully drops just the final four zero bytes, the
            // control word reserved after a full group.
            const bool trailingWord = cut == stream.size() - 4 && Load32Le(stream.data() + cut) == 0;
            if (!trailingWord) {
                ASSERT_NE(r, Len(plain)) << "cut at " << cut;
            }
        }
        // A bit flipped anywhere after the prefix fails or gives other data, never more than declared.
        std::mt19937 gen(static_cast<std::uint32_t>(size));
        for (int i = 0; i < 200; ++i) {
            Bytes damaged = stream;
            damaged[2 + gen() % (damaged.size() - 2)] ^= static_cast<std::uint8_t>(1 << (gen() % 8));
            const std::int32_t r = Decode(damaged, Len(plain)).first;
            ASSERT_LE(r, Len(plain));
        }
    }
}

TEST(MkwLzCodec, RefusesNegativeLengthsAndNullBuffers)
{
    Bytes out(64);
    const Bytes stream = ParseHex("0300 00000000 616263");
    EXPECT_EQ(MkwLzEncode(out.data(), -1, out.data()), 0);
    EXPECT_EQ(MkwLzDecodedLength(stream.data(), -5), -1);
    EXPECT_EQ(MkwLzDecodedLength(nullptr, 4), -1);
    EXPECT_EQ(MkwLzDecode(stream.data(), -1, out.data(), 64), -1);
    EXPECT_EQ(MkwLzDecode(stream.data(), Len(stream), nullptr, 64), -1);
    EXPECT_EQ(MkwLzDecodePrefix(stream.data(), Len(stream), out.data(), -1), -1);
    EXPECT_EQ(MkwLzDecodePrefix(stream.data(), Len(stream), out.data(), 0), 0);
    EXPECT_EQ(MkwLzDecode(ParseHex("0000").data(), 2, nullptr, 0), 0) << "an empty stream writes nothing";
    // The expected value is n + (n >> 3) + 16 for n = 0x7FFFFFFF, which still fits in 32 unsigned
    // bits.
    EXPECT_EQ(MkwLzEncodeBound(0x7FFFFFFF), 0x7FFFFFFFu + 0x0FFFFFFFu + 16);
}

TEST(MkwLzCodec, CopyBytesForwardRepeatsWhatItHasJustWritten)
{
    std::uint8_t buf[9] = {'a', 'b', 0, 0, 0, 0, 0, 0, '!'};
    // Bytes are copied one at a time from the first pointer to the second, so an overlapping copy
    // repeats the two bytes just written. The '!' shows that exactly six bytes are written.
    CopyBytesForward(buf, buf + 2, 6);
    EXPECT_EQ(std::string(buf, buf + 9), "abababab!");
    CopyBytesForward(buf + 4, buf, 0);
    // Zero and negative counts write nothing.
    CopyBytesForward(buf + 4, buf, -3);
    EXPECT_EQ(buf[0], 'a');
}

} // namespace
} // namespace mkw
