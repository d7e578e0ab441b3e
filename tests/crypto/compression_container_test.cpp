/*
 * Tests the container that wraps MkwLZ output. Each container is a 9-byte head followed by the
 * payload. The head holds the little-endian CRC-32C of the plain data, an algorithm ID (0 for
 * stored bytes, 1 for MkwLZ) and the CRC-32C of the payload. Every writer form must give the same
 * bytes as CompressToBytes, and every whole-data reader in Readers runs on each container, good or
 * damaged, and must give either the plain data or an empty string. DecompressPartial is checked on
 * its own, since it reads no checksum, and the last tests cover the registry that maps an ID to
 * its algorithm object.
 */
#include "crypto/algo_mkw_lz.hpp"
#include "crypto/compression_container.hpp"
#include "crypto/crc32c.hpp"
#include "crypto/load_store_le.hpp"
#include "crypto/mkw_lz.hpp"
#include "lz_test_data.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace mkw {
namespace {

using namespace lztest;

// Converters between the byte vector and the std::string forms the API takes; Len narrows a size
// to the int32 lengths the API uses.
std::string Str(const Bytes& b)
{
    return {b.begin(), b.end()};
}
Bytes Vec(const std::string& s)
{
    return {s.begin(), s.end()};
}
std::int32_t Len(const Bytes& b)
{
    return static_cast<std::int32_t>(b.size());
}

// Every call below goes through the base TAlgoCompress interface of the registered MkwLZ object.
const TAlgoCompress& Lz()
{
    return MkwLzInstance();
}

// Trigger 100 and checkMagic false are the values the writer calls in these tests repeat; data
// shorter than the trigger is stored, as the trigger 2000 case further down shows.
Bytes Container(const Bytes& plain, std::int32_t trigger = 100, bool checkMagic = false)
{
    return Lz().CompressToBytes(plain.data(), Len(plain), trigger, checkMagic);
}

// A container with the given payload and ID, its two checksum fields made to fit.
Bytes Forge(std::uint8_t id, const Bytes& payload, std::uint32_t plainCrc)
{
    // Head layout the readers expect: bytes 0..3 hold the plain CRC, byte 4 the ID, and bytes 5..8
    // the CRC-32C of the payload, both little-endian.
    Bytes c(9);
    Store32Le(c.data(), plainCrc);
    c[4] = id;
    Store32Le(c.data() + 5, Crc32c(0, payload.data(), payload.size()));
    c.insert(c.end(), payload.begin(), payload.end());
    return c;
}

// Every reader that yields the whole plain data; an empty result is a failure.
const std::vector<std::pair<const char*, std::function<std::string(const Bytes&)>>>& Readers()
{
    // Built once. Each entry adapts one read API to a string result, with an empty string for any
    // failure, so all of them can be compared against one expectation.
    static const std::vector<std::pair<const char*, std::function<std::string(const Bytes&)>>> readers = {
        {"Decompress(byte string)", [](const Bytes& c) { return Lz().Decompress(Str(c), false); }},
        {"Decompress(byte string, safe)", [](const Bytes& c) { return Lz().Decompress(Str(c), true); }},
        {"Decompress(byte array)", [](const Bytes& c) { return Lz().Decompress(c); }},
        {"Decompress(pointer, result)",
         [](const Bytes& c) {
             // Seeded with text so that a reader which fails without clearing its result shows up
             // as a mismatch instead of passing as empty.
             std::string r = "stale";
             Lz().Decompress(c.data(), Len(c), r, false);
             return r;
         }},
        {"Decompress(pointer) to pointer",
         [](const Bytes& c) {
             // -1 shows whether the call set len; a null result must come with len 0 and a
             // non-null one with a nonzero len.
             std::int32_t len = -1;
             std::string tmp;
             const std::uint8_t* p = Lz().Decompress(c.data(), Len(c), len, tmp, false);
             EXPECT_EQ(p == nullptr, len == 0);
             return p ? std::string(p, p + len) : std::string();
         }},
        {"Decompress(byte string, safe) to pointer",
         [](const Bytes& c) {
             std::int32_t len = -1;
             std::string tmp;
             const std::string comp = Str(c); // stored data is returned in place
             // comp must outlive the call: for stored data the returned pointer points into it, so
             // a temporary string would leave p dangling.
             const std::uint8_t* p = Lz().Decompress(comp, len, tmp, true);
             return p ? std::string(p, p + len) : std::string();
         }},
        {"DecompressWithMkwLZ(pointer)", [](const Bytes& c) { return DecompressWithMkwLZ(c.data(), Len(c)); }},
        {"DecompressWithMkwLZ(byte string)", [](const Bytes& c) { return DecompressWithMkwLZ(Str(c)); }},
        {"DecompressHeader and DecompressBody",
         [](const Bytes& c) {
             // The header reader gives the plain length, or 0 or less for a refused container; the
             // body reader then fills exactly that many bytes and must accept them.
             const std::int32_t n = Lz().DecompressHeader(c.data(), Len(c));
             if (n <= 0) return std::string();
             Bytes plain(static_cast<std::size_t>(n));
             return Lz().DecompressBody(c.data(), plain.data(), Len(c), n, false) ? Str(plain) : std::string();
         }},
    };
    return readers;
}

// DecompressPartial of the whole plain length: the reader without checksums.
std::string Partial(const Bytes& c, std::int32_t limit)
{
    // A negative limit sizes the buffer at 0. Only the n bytes the call reports are kept, so limit
    // 5001 on 5000 plain bytes gives 5000 bytes.
    Bytes out(static_cast<std::size_t>(std::max(limit, 0)));
    const std::int32_t n = Lz().DecompressPartial(c.data(), out.data(), Len(c), limit);
    return Str(Bytes(out.begin(), out.begin() + n));
}

void ExpectAllReadersGive(const Bytes& container, const Bytes& plain, const char* what)
{
    for (const auto& [name, read] : Readers())
        EXPECT_EQ(read(container), Str(plain)) << name << ", " << what;
}

TEST(CompressionContainer, WritesTheFormatExamples)
{
    // 120 repeats of abc make 360 plain bytes, compressed under the default trigger; the expected
    // hex is the whole container, head and payload.
    const Bytes abc = Repeat("abc", 120);
    EXPECT_EQ(ToHex(Container(abc)), ToHex(ParseHex("6E376C5A 01 0D34763D 7800 08000000 616263 704562 63")));

    // 99 random bytes are one below the trigger of 100, so they are stored: 99 + 9 = 108 bytes
    // with ID 0, and both checksums are equal because the payload is the plain data.
    const Bytes small = Random(99, 4);
    const Bytes stored = Container(small);
    ASSERT_EQ(stored.size(), 108u);
    EXPECT_EQ(stored[4], 0);
    EXPECT_EQ(Load32Le(stored.data()), Load32Le(stored.data() + 5));
    EXPECT_EQ(Load32Le(stored.data()), Crc32c(0, small.data(), small.size()));

    // 100 bytes reach the trigger, so compression runs; a stream longer than the data is dropped
    // for the stored form, 100 + 9 = 109 bytes.
    const Bytes letters = Container(Bytes(100, 'a'));
    EXPECT_EQ(letters.size(), 109u) << "its stream would take 118 bytes";
    EXPECT_EQ(letters[4], 0);

    // Empty input gives an empty container whatever the trigger, 0 and negative included.
    for (const std::int32_t trigger : {0, 100, -5})
        EXPECT_TRUE(Container({}, trigger).empty());
    ExpectAllReadersGive(Container(abc), abc, "abc x40");
    ExpectAllReadersGive(stored, small, "99 stored bytes");
}

TEST(CompressionContainer, EveryWriterFormGivesTheSameContainer)
{
    // Sizes 1, 9 and 99 fall below the trigger and are always stored; the larger ones exercise the
    // compressed path for the text-like inputs.
    for (const std::size_t size : {1, 9, 99, 100, 5000, 14000, 20000, 70000}) {
        for (const Bytes& plain : {TextLike(size, 1), Random(size, 2)}) {
            SCOPED_TRACE(std::to_string(size) + " bytes");
            const Bytes expected = Container(plain);
            std::string viaPointer;
            Lz().Compress(plain.data(), Len(plain), viaPointer, 100, false);
            EXPECT_EQ(Vec(Lz().Compress(Str(plain), 100, false)), expected);
            EXPECT_EQ(Vec(viaPointer), expected);
            EXPECT_EQ(Lz().CompressToBytes(Str(plain), 100, false), expected);
            EXPECT_EQ(Vec(CompressWithMkwLZ(Str(plain), 100, false)), expected);
            // CompressDestLen gives room for a compression attempt; the return is the container
            // length written, compared as a prefix of the buffer.
            Bytes buffer(static_cast<std::size_t>(Lz().CompressDestLen(Len(plain))));
            const std::int32_t n = Lz().Compress(plain.data(), buffer.data(), Len(plain), Len(buffer), 100, false);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + n), expected);
            // For each of these inputs the container is at most the plain length plus the 9-byte
            // head.
            EXPECT_LE(expected.size(), plain.size() + 9);
            ExpectAllReadersGive(expected, plain, "round trip");
        }
    }
}

TEST(CompressionContainer, StoresRecognisedCompressedDataWhenAsked)
{
    // 50000 text-like bytes behind a recognised signature. With checkMagic the writer stores them
    // without trying, even though they compress to under half their size when the check is off.
    Bytes zip = {0x50, 0x4B, 0x03, 0x04};
    const Bytes text = TextLike(50000, 3);
    zip.insert(zip.end(), text.begin(), text.end());
    const Bytes checked = Container(zip, 100, true);
    EXPECT_EQ(checked[4], 0);
    EXPECT_EQ(checked.size(), zip.size() + 9);
    const Bytes unchecked = Container(zip, 100, false);
    EXPECT_EQ(unchecked[4], TAlgoMkwLz::kAlgoID);
    EXPECT_LT(unchecked.size(), zip.size() / 2);

    Bytes buffer(static_cast<std::size_t>(Lz().CompressDestLen(Len(zip))));
    // The buffer writer honours checkMagic the same way and writes n + 9 bytes with ID 0.
    EXPECT_EQ(Lz().Compress(zip.data(), buffer.data(), Len(zip), Len(buffer), 100, true), Len(zip) + 9);
    EXPECT_EQ(buffer[4], 0);
}

TEST(CompressionContainer, BufferWriterNeedsRoomForItsAttempt)
{
    const Bytes plain = TextLike(1000, 4);
    // full is the buffer size CompressDestLen asks for 1000 plain bytes; the cases probe
    // capacities just below each size the writer needs.
    const std::int32_t n = Len(plain), full = static_cast<std::int32_t>(Lz().CompressDestLen(n));
    Bytes buffer(static_cast<std::size_t>(full));
    const struct {
        std::int32_t capacity, trigger, expected;
    } cases[] = {
        {n + 8, 100, 0},      // not even room for the stored form
        {n + 9, 2000, n + 9}, // below the trigger: stored
        {n + 9, 100, 0},      // too small to attempt compression
        {full - 1, 100, 0},   //
        {full, 100, Len(Container(plain))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lz().Compress(plain.data(), buffer.data(), n, c.capacity, c.trigger, false), c.expected)
            << "capacity " << c.capacity << ", trigger " << c.trigger;
    }
    // Zero and negative plain lengths write nothing and return 0.
    EXPECT_EQ(Lz().Compress(plain.data(), buffer.data(), 0, full, 100, false), 0);
    EXPECT_EQ(Lz().Compress(plain.data(), buffer.data(), -1, full, 100, false), 0);
}

TEST(CompressionContainer, ACompressedLengthEqualToThePlainOneIsStoredOnlyByTheBufferWriter)
{
    // Random bytes followed by a growing compressible stretch: each byte more of it lengthens the data but seldom the
    // stream, so some length makes them equal.
    const Bytes noise = Random(150, 5);
    // Searches for an input whose MkwLZ stream is exactly as long as the data. tail grows the
    // repeated digits ten bytes at a time, three noise lead lengths are tried at each step, and
    // the search stops at the first hit; the assertion fails if none turns up below 400 repeats.
    Bytes plain;
    for (std::size_t tail = 12; tail < 400 && plain.empty(); ++tail) {
        for (const std::size_t lead : {100, 130, 150}) {
            Bytes candidate(noise.begin(), noise.begin() + static_cast<long>(lead));
            const Bytes stretch = Repeat("0123456789", tail);
            candidate.insert(candidate.end(), stretch.begin(), stretch.end());
            Bytes stream(MkwLzEncodeBound(static_cast<std::uint32_t>(candidate.size())));
            if (MkwLzEncode(candidate.data(), Len(candidate), stream.data()) == Len(candidate)) {
                plain = candidate;
                break;
            }
        }
    }
    ASSERT_FALSE(plain.empty());
    // CompressToBytes keeps the equal-length stream and labels it ID 1.
    EXPECT_EQ(Container(plain)[4], TAlgoMkwLz::kAlgoID);
    Bytes buffer(static_cast<std::size_t>(Lz().CompressDestLen(Len(plain))));
    // The buffer writer stores the same input instead: plain + 9 bytes with ID 0.
    EXPECT_EQ(Lz().Compress(plain.data(), buffer.data(), Len(plain), Len(buffer), 100, false), Len(plain) + 9);
    EXPECT_EQ(buffer[4], 0);
}

TEST(CompressionContainer, TamperedContainersFailEveryCheckedReader)
{
    // 3000 mixed bytes compress (ID 1) and 500 random bytes are stored (ID 0), so every change
    // below runs on both kinds.
    const Bytes lzPlain = Mixed(3000, 6);
    const Bytes lz = Container(lzPlain);
    const Bytes storedPlain = Random(500, 7);
    const Bytes stored = Container(storedPlain);
    ASSERT_EQ(lz[4], 1);
    ASSERT_EQ(stored[4], 0);

    // The two flags say whether DecompressPartial still yields the first 200 plain bytes after the
    // change; a damaged checksum leaves an LZ container readable to it but not a stored one.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        bool partialSurvivesLz;
        bool partialSurvivesStored;
    };
    const Case cases[] = {
        {"plain checksum", [](Bytes& c) { c[1] ^= 0x40; }, true, false},
        {"payload checksum", [](Bytes& c) { c[7] ^= 0x01; }, true, false},
        {"ID 2", [](Bytes& c) { c[4] = 2; }, false, false},
        {"ID 3", [](Bytes& c) { c[4] = 3; }, false, false},
        {"ID 255", [](Bytes& c) { c[4] = 255; }, false, false},
        {"cut to the header", [](Bytes& c) { c.resize(9); }, false, false},
        {"cut by one byte", [](Bytes& c) { c.pop_back(); }, true, true},
        {"one byte added", [](Bytes& c) { c.push_back(0); }, true, true},
    };
    for (const Case& tamper : cases) {
        for (const bool isLz : {true, false}) {
            // A copy, so each case starts from the untouched container.
            Bytes c = isLz ? lz : stored;
            const Bytes& plain = isLz ? lzPlain : storedPlain;
            tamper.change(c);
            for (const auto& [name, read] : Readers())
                EXPECT_EQ(read(c), "") << name << ", " << tamper.name << (isLz ? ", MkwLZ" : ", stored");
            const bool survives = isLz ? tamper.partialSurvivesLz : tamper.partialSurvivesStored;
            // 200 bytes lie within both plain sizes, 3000 and 500, so a surviving partial read
            // returns exactly the first 200.
            const std::string part = Partial(c, 200);
            EXPECT_EQ(part, survives ? Str(Bytes(plain.begin(), plain.begin() + 200)) : "")
                << "DecompressPartial, " << tamper.name << (isLz ? ", MkwLZ" : ", stored");
        }
    }
    // A stored container relabelled as compressed, and the reverse, fail too.
    Bytes relabelled = stored;
    relabelled[4] = 1;
    for (const auto& [name, read] : Readers())
        EXPECT_EQ(read(relabelled), "") << name;
    relabelled = lz;
    relabelled[4] = 0;
    for (const auto& [name, read] : Readers())
        EXPECT_EQ(read(relabelled), "") << name;
    // Read as stored, the relabelled stream is refused even by the partial reader, unlike an LZ
    // container with only a bad checksum.
    EXPECT_EQ(Partial(relabelled, 200), "");

    // Any single payload byte changed fails every reader but the partial one.
    for (std::size_t at = 9; at < lz.size(); at += 7) {
        Bytes c = lz;
        // Every seventh byte from the first payload byte (offset 9) is flipped in turn; ASSERT
        // stops at the first reader that accepts one, so a failure names a single byte.
        c[at] ^= 0x10;
        for (const auto& [name, read] : Readers())
            ASSERT_EQ(read(c), "") << name << ", byte " << at;
    }
    // Every prefix from empty up to the bare 9-byte head.
    for (std::size_t len = 0; len <= 9; ++len) {
        const Bytes shortOne(lz.begin(), lz.begin() + static_cast<long>(len));
        for (const auto& [name, read] : Readers())
            EXPECT_EQ(read(shortOne), "") << name << ", " << len << " bytes";
        EXPECT_EQ(Partial(shortOne, 10), "");
    }
}

TEST(CompressionContainer, AllocatesNoMoreThanThePayloadCanProduceOrTheCallerAllows)
{
    // Payloads that declare more than their tokens can give, or are shorter than their own length prefix.
    const Bytes huge = Forge(1, ParseHex("FFFF FFFF 00000000"), 0);
    // The first payload declares more than its bytes can produce, so the header reader answers 0.
    EXPECT_EQ(Lz().DecompressHeader(huge.data(), Len(huge)), 0);
    const Bytes atBound = Forge(1, ParseHex("6C01 0000"), 0);   // 364 = 91 x 4
    const Bytes pastBound = Forge(1, ParseHex("6D01 0000"), 0); // 365
    // The bound is exact: 364 is accepted and one more is refused.
    EXPECT_EQ(Lz().DecompressHeader(atBound.data(), Len(atBound)), 364);
    EXPECT_EQ(Lz().DecompressHeader(pastBound.data(), Len(pastBound)), 0);
    // Payloads shorter than their own length prefix fail the header reader, the partial reader and
    // every whole reader alike.
    for (const Bytes& payload : {ParseHex("05"), ParseHex("0080"), ParseHex("008001")}) {
        const Bytes c = Forge(1, payload, 0);
        EXPECT_EQ(Lz().DecompressHeader(c.data(), Len(c)), 0) << ToHex(payload);
        EXPECT_EQ(Partial(c, 10), "") << ToHex(payload);
        for (const auto& [name, read] : Readers())
            EXPECT_EQ(read(c), "") << name << ", " << ToHex(payload);
    }

    const Bytes plain = TextLike(1000, 8);
    const Bytes lz = Container(plain);
    ASSERT_EQ(lz[4], 1);
    // The last argument caps the plain length: 999 refuses the 1000-byte result and 1000 accepts
    // it, for MkwLZ and for stored data alike.
    EXPECT_EQ(Lz().Decompress(Str(lz), false, 999), "");
    EXPECT_EQ(Lz().Decompress(Str(lz), true, 1000), Str(plain));
    EXPECT_EQ(DecompressWithMkwLZ(Str(lz), 999), "");
    EXPECT_EQ(DecompressWithMkwLZ(lz.data(), Len(lz), 1000), Str(plain));
    // Trigger 5000 exceeds the 1000 bytes, so this container is stored.
    const Bytes stored = Container(plain, 5000);
    EXPECT_EQ(Lz().Decompress(stored, 999), "");
    // The header reader takes the same cap and gives the length when it fits.
    EXPECT_EQ(Lz().DecompressHeader(stored.data(), Len(stored), 1000), 1000);

    std::string result;
    // A plain length one past kContainerMaxPlainLen throws ECompressException; a negative one only
    // leaves the result empty.
    EXPECT_THROW(Lz().Compress(plain.data(), kContainerMaxPlainLen + 1, result, 100, false), ECompressException);
    Lz().Compress(plain.data(), -1, result, 100, false);
    EXPECT_EQ(result, "");
}

TEST(CompressionContainer, BodyChecksLengthAndPlainChecksum)
{
    const Bytes plain = TextLike(2000, 9);
    const Bytes lz = Container(plain);
    const Bytes stored = Container(plain, 5000);
    // out has room for 4000 bytes, so the 2001 case fits the buffer. The body must match the
    // head's length exactly, with either value of safe.
    Bytes out(4000);
    for (const bool safe : {false, true}) {
        EXPECT_TRUE(Lz().DecompressBody(lz.data(), out.data(), Len(lz), 2000, safe));
        EXPECT_FALSE(Lz().DecompressBody(lz.data(), out.data(), Len(lz), 1999, safe)) << safe;
        EXPECT_FALSE(Lz().DecompressBody(lz.data(), out.data(), Len(lz), 2001, safe)) << safe;
        EXPECT_FALSE(Lz().DecompressBody(lz.data(), out.data(), Len(lz), 0, safe));
    }
    // 2001 asks for a byte past the 2000-byte stored payload and is refused.
    EXPECT_TRUE(Lz().DecompressBody(stored.data(), out.data(), Len(stored), 2000, false));
    EXPECT_FALSE(Lz().DecompressBody(stored.data(), out.data(), Len(stored), 2001, false)) << "past the payload";
}

TEST(CompressionContainer, PointerReaderReturnsStoredDataInPlace)
{
    const Bytes plain = Random(300, 10);
    const Bytes stored = Container(plain);
    std::int32_t len = 0;
    std::string tmp;
    // Stored data is not copied: the pointer is the payload inside the container, 9 bytes past its
    // start, and tmp stays unused.
    EXPECT_EQ(Lz().Decompress(stored.data(), Len(stored), len, tmp, false), stored.data() + 9);
    EXPECT_EQ(len, 300);
    EXPECT_TRUE(tmp.empty());
}

TEST(CompressionContainer, PartialReaderStopsAtItsLimit)
{
    const Bytes plain = Mixed(5000, 11);
    // Trigger 10000 exceeds 5000, so the second container is stored. The partial reader gives
    // min(limit, 5000) bytes from either one, for example 5000 for limits 5001 and 100000.
    for (const Bytes& c : {Container(plain), Container(plain, 10000)}) {
        for (const std::int32_t limit : {1, 2, 100, 4999, 5000, 5001, 100000}) {
            const std::int32_t count = std::min(limit, 5000);
            EXPECT_EQ(Partial(c, limit), Str(Bytes(plain.begin(), plain.begin() + count))) << limit;
        }
        std::uint8_t out[1];
        // Zero or negative limits and a null source give 0.
        EXPECT_EQ(Lz().DecompressPartial(c.data(), out, Len(c), 0), 0);
        EXPECT_EQ(Lz().DecompressPartial(c.data(), out, Len(c), -4), 0);
        EXPECT_EQ(Lz().DecompressPartial(nullptr, out, Len(c), 1), 0);
    }
}

// A stub whose every algorithm method fails; it only gives the registry chosen class names and
// IDs.
class TestAlgo : public TAlgoCompress {
public:
    TestAlgo(const char* name, std::uint8_t id) : name_(name), id_(id) {}
    const char* ClassName() const noexcept override { return name_; }
    std::uint8_t AlgoID() const noexcept override { return id_; }
    std::uint32_t AlgoCompressDestLen(std::int32_t) const noexcept override { return 0; }
    std::int32_t AlgoCompress(const std::uint8_t*, std::int32_t, std::uint8_t*) const noexcept override { return 0; }
    std::int32_t AlgoDecompressDestLen(const std::uint8_t*, std::int32_t) const noexcept override { return -1; }
    std::int32_t AlgoDecompress(const std::uint8_t*, std::int32_t, std::uint8_t*, std::int32_t) const noexcept override
    {
        return -1;
    }
    std::int32_t AlgoDecompressPartial(const std::uint8_t*, std::int32_t, std::uint8_t*,
                                       std::int32_t) const noexcept override
    {
        return -1;
    }

private:
    // The tests pass string literals here.
    const char* name_;
    std::uint8_t id_;
};

TEST(CompressAlgoRegistry, HoldsMkwLzFirstAndRefusesATakenID)
{
    // ID 1 is MkwLZ and sits first in the registry; 0 and unassigned IDs map to null.
    EXPECT_EQ(TAlgoCompress::Algo(1), &MkwLzInstance());
    EXPECT_EQ(CompressAlgoRegistry().front(), &MkwLzInstance());
    for (const std::uint8_t id : {0, 2, 3, 250})
        EXPECT_EQ(TAlgoCompress::Algo(id), nullptr) << int{id};
    // AlgoName drops the TAlgo prefix of the class name whatever its letter case, as tALGOShrink
    // becomes Shrink below; a name without the prefix is kept whole.
    EXPECT_EQ(MkwLzInstance().AlgoName(), "MkwLz");
    EXPECT_EQ(MkwLzInstance().CompressDestLen(100), 100 + 12 + 16 + 9);

    // A refused registration must throw with the new class name and the current holder of the ID,
    // and must leave the registry size unchanged.
    const std::size_t before = CompressAlgoRegistry().size();
    try {
        TAlgoCompress::Register(std::make_unique<TAlgoMkwLz>());
        ADD_FAILURE() << "a second MkwLZ object was registered";
    } catch (const ECompressException& e) {
        EXPECT_STREQ(e.what(), "TAlgoMkwLz.Create: AlgoID=1 already registered by TAlgoMkwLz");
    }
    try {
        TAlgoCompress::Register(std::make_unique<TestAlgo>("TAlgoOther", 1));
        ADD_FAILURE() << "ID 1 was registered twice";
    } catch (const ECompressException& e) {
        EXPECT_STREQ(e.what(), "TAlgoOther.Create: AlgoID=1 already registered by TAlgoMkwLz");
    }
    EXPECT_EQ(CompressAlgoRegistry().size(), before);

    // ID 77 is free, so this object is added at the back and found by its ID.
    TAlgoCompress& added = TAlgoCompress::Register(std::make_unique<TestAlgo>("tALGOShrink", 77));
    EXPECT_EQ(TAlgoCompress::Algo(77), &added);
    EXPECT_EQ(CompressAlgoRegistry().back(), &added);
    EXPECT_EQ(added.AlgoName(), "Shrink");
    EXPECT_EQ(TestAlgo("PlainName", 78).AlgoName(), "PlainName");
}

TEST(CompressAlgoRegistry, FindsTheAlgorithmAContainerNames)
{
    const Bytes c = Container(Repeat("abc", 120));
    // The lookup reads the ID at byte 4 of the head; the pointer, vector and string forms agree.
    EXPECT_EQ(TAlgoCompress::Algo(c.data(), Len(c)), &MkwLzInstance());
    EXPECT_EQ(TAlgoCompress::Algo(c), &MkwLzInstance());
    EXPECT_EQ(TAlgoCompress::Algo(Str(c)), &MkwLzInstance());
    // A head with no payload byte after it, or a null pointer, names no algorithm.
    EXPECT_EQ(TAlgoCompress::Algo(c.data(), 9), nullptr);
    EXPECT_EQ(TAlgoCompress::Algo(nullptr, 30), nullptr);
    EXPECT_EQ(TAlgoCompress::Algo(Bytes(c.begin(), c.begin() + 9)), nullptr);
    Bytes stored = c;
    stored[4] = 0;
    EXPECT_EQ(TAlgoCompress::Algo(stored), nullptr) << "0 is never an algorithm's ID";
}

} // namespace
} // namespace mkw
