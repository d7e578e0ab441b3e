// The Seal Box envelope against an independent implementation: tests/crypto/sealbox_peer.py, written on python3's
// cryptography package from the format's description. Each side opens what the other wrote, both read the same
// header, and both refuse every tampered envelope with the same result.
#include "sealbox_test_tools.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace mkw {
namespace {

using test::kCheapCost;
using test::kFileName;
using test::kMarking;
using test::kPin;

// Text and byte arrays go to the peer as hex, so their bytes travel unchanged inside the JSON
// strings.
std::string HexOf(const std::string& text)
{
    return test::Hex(Bytes(text.begin(), text.end()));
}

template <size_t N> std::string HexOf(const std::array<uint8_t, N>& bytes)
{
    return test::Hex(Bytes(bytes.begin(), bytes.end()));
}

// Wraps text in double quotes, with no escaping added, to form a JSON string.
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Writes the cost as a JSON array [LogN,R,P], the same form HeaderLine uses.
std::string CostJson(const SealboxScryptCost& cost)
{
    return "[" + std::to_string(cost.LogN) + "," + std::to_string(cost.R) + "," + std::to_string(cost.P) + "]";
}

// A list of jobs for the peer, run in one python3 process; each answers with one line.
class PeerJobs {
public:
    // Keeps a reference to the folder, which must outlive the jobs object because Run writes its
    // job file there.
    explicit PeerJobs(const test::TempFolder& folder) : folder_(folder) {}

    void ProtectPin(const std::filesystem::path& plain, const std::filesystem::path& envelope,
                    const SealboxScryptCost& cost)
    {
        Add("\"op\":\"protect-pin\",\"plain\":" + Quoted(plain) + ",\"envelope\":" + Quoted(envelope) +
            ",\"name\":" + Quoted(HexOf(kFileName)) + ",\"marking\":" + Quoted(HexOf(kMarking)) +
            ",\"pin\":" + Quoted(HexOf(kPin)) + ",\"cost\":" + CostJson(cost));
    }
    // Each holder is sent as public key, issuer and serial in hex, joined with commas into a JSON
    // array.
    void ProtectCert(const std::filesystem::path& plain, const std::filesystem::path& envelope,
                     const std::vector<const TECCCertificate*>& holders)
    {
        std::string list;
        for (const TECCCertificate* holder : holders) {
            const TECCCertificateSigned& id = holder->Signed();
            list += std::string(list.empty() ? "" : ",") + "{\"public\":" + Quoted(HexOf(id.PublicKey)) +
                    ",\"issuer\":" + Quoted(HexOf(id.Issuer)) + ",\"serial\":" + Quoted(HexOf(id.Serial)) + "}";
        }
        Add("\"op\":\"protect-cert\",\"plain\":" + Quoted(plain) + ",\"envelope\":" + Quoted(envelope) + ",\"name\":" +
            Quoted(HexOf(kFileName)) + ",\"marking\":" + Quoted(HexOf(kMarking)) + ",\"holders\":[" + list + "]");
    }
    void OpenPin(const std::filesystem::path& envelope, const std::filesystem::path& plain,
                 const std::string& pin = kPin)
    {
        Add("\"op\":\"open-pin\",\"envelope\":" + Quoted(envelope) + ",\"plain\":" + Quoted(plain) +
            ",\"pin\":" + Quoted(HexOf(pin)));
    }
    // Sends the holder's private key as hex, together with the issuer and serial that identify its
    // stanza.
    void OpenCert(const std::filesystem::path& envelope, const std::filesystem::path& plain,
                  const TECCCertificateSecret& key)
    {
        Add("\"op\":\"open-cert\",\"envelope\":" + Quoted(envelope) + ",\"plain\":" + Quoted(plain) +
            ",\"issuer\":" + Quoted(HexOf(key.Signed().Issuer)) + ",\"serial\":" + Quoted(HexOf(key.Signed().Serial)) +
            ",\"private\":" + Quoted(HexOf(key.PrivateKey())));
    }
    // Asks the peer to print what it reads from the envelope's header, for comparison with
    // HeaderLine.
    void Header(const std::filesystem::path& envelope) { Add("\"op\":\"header\",\"envelope\":" + Quoted(envelope)); }

    // The answer lines, in the order of the jobs.
    std::vector<std::string> Run()
    {
        // Numbering each run's job file keeps a later run in the same folder from overwriting an
        // earlier one. Clearing jobs_ starts the next batch empty.
        const auto file = folder_ / ("jobs" + std::to_string(++runs_) + ".json");
        test::WriteFileText(file, "[" + jobs_ + "]");
        jobs_.clear();
        int status = 0;
        const std::string out = test::RunCommand(
            "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/crypto/sealbox_peer.py '" + file.string() + "'", &status);
        // A nonzero exit is reported along with the output, but the lines are still returned so
        // comparisons show what the peer did answer.
        EXPECT_EQ(status, 0) << out;
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    // Puts a comma before every job but the first, so jobs_ becomes the inside of a JSON array.
    void Add(const std::string& members) { jobs_ += std::string(jobs_.empty() ? "" : ",") + "{" + members + "}"; }

    const test::TempFolder& folder_;
    std::string jobs_;
    int runs_ = 0;
};

// The exact line the peer prints for a bare result. It relies on SealboxResult's stream output
// giving the same name the peer uses.
std::string ResultLine(SealboxResult result)
{
    std::ostringstream text;
    text << "{\"result\":\"" << result << "\"}";
    return text.str();
}

// The peer's answer to a header job, built from what our reader found.
std::string HeaderLine(const SealboxHeader& h)
{
    // Each stanza is identified as issuer:serial in hex. The mode is written as its integer value,
    // and the cost appears only for PIN mode, as an empty array otherwise.
    std::string stanzas;
    for (const SealboxStanza& s : h.Stanzas)
        stanzas += std::string(stanzas.empty() ? "" : ",") + Quoted(HexOf(s.Issuer()) + ":" + HexOf(s.Serial()));
    return "{\"result\":\"Ok\",\"mode\":" + std::to_string(static_cast<int>(h.Mode)) +
           ",\"name\":" + Quoted(HexOf(h.FileName)) + ",\"marking\":" + Quoted(HexOf(h.Marking)) + ",\"stanzas\":[" +
           stanzas + "],\"cost\":" + (h.Mode == SealboxMode::Pin ? CostJson(h.Cost) : "[]") + "}";
}

class SealboxPeer : public ::testing::Test {
protected:
    // The holders and their keys are built once for the whole suite and shared by every test. Each
    // test still gets its own TempFolder.
    static void SetUpTestSuite() { holders_ = new test::SealboxHolders(); }
    static void TearDownTestSuite() { delete holders_; }
    static const test::SealboxHolders& holders() { return *holders_; }
    static std::vector<const TECCCertificate*> holderList() { return {&holders().alice, &holders().bob}; }
    static std::vector<TECCCertificate> certificates() { return holders().publicOnes(); }
    static test::SealboxHolders* holders_;
    test::TempFolder folder_;
};
test::SealboxHolders* SealboxPeer::holders_ = nullptr;

// The sizes cover an empty file, one byte, exactly one chunk, one byte past a chunk, and a third,
// partial chunk.
const size_t kPeerSizes[] = {0, 1, kSealboxChunkSize, kSealboxChunkSize + 1, 2 * kSealboxChunkSize + 1000};

TEST_F(SealboxPeer, PeerOpensWhatWeWriteAndReadsTheSameHeader)
{
    PeerJobs jobs(folder_);
    std::vector<std::string> expected;
    std::vector<std::string> plains;
    for (const size_t size : kPeerSizes) {
        // Seeding the pattern with size + 7 gives each size different content.
        const std::string plain = test::StringOf(test::PatternBytes(size, static_cast<uint32_t>(size) + 7));
        const std::string tag = std::to_string(size);
        const auto pinEnvelope = folder_.write("ours-pin-" + tag, test::ProtectWithPin(plain));
        const auto certEnvelope = folder_.write("ours-cert-" + tag, test::ProtectForHolders(plain, certificates()));
        jobs.OpenPin(pinEnvelope, folder_ / ("peer-pin-" + tag));
        jobs.OpenCert(certEnvelope, folder_ / ("peer-cert-" + tag), holders().bob);
        jobs.Header(pinEnvelope);
        jobs.Header(certEnvelope);
        // Four answer lines per size, in job order: two open results, then the two headers as our
        // own reader parsed them.
        expected.insert(expected.end(), {ResultLine(SealboxResult::Ok), ResultLine(SealboxResult::Ok),
                                         HeaderLine(test::HeaderOf(test::readFile(pinEnvelope))),
                                         HeaderLine(test::HeaderOf(test::readFile(certEnvelope)))});
        plains.push_back(plain);
    }
    EXPECT_EQ(jobs.Run(), expected);
    // After the run, the files the peer decrypted must equal the plain text we protected.
    for (size_t i = 0; i < std::size(kPeerSizes); ++i) {
        const std::string tag = std::to_string(kPeerSizes[i]);
        EXPECT_TRUE(test::readFile(folder_ / ("peer-pin-" + tag)) == plains[i]) << tag;
        EXPECT_TRUE(test::readFile(folder_ / ("peer-cert-" + tag)) == plains[i]) << tag;
    }
}

TEST_F(SealboxPeer, WeOpenWhatThePeerWrites)
{
    PeerJobs jobs(folder_);
    std::vector<std::string> plains;
    for (const size_t size : kPeerSizes) {
        const std::string tag = std::to_string(size);
        plains.push_back(test::StringOf(test::PatternBytes(size, static_cast<uint32_t>(size) + 11)));
        const auto plain = folder_.write("plain-" + tag, plains.back());
        // The cheap cost keeps the peer's PIN derivation fast.
        jobs.ProtectPin(plain, folder_ / ("peer-pin-" + tag), kCheapCost);
        jobs.ProtectCert(plain, folder_ / ("peer-cert-" + tag), holderList());
    }
    const std::vector<std::string> answers = jobs.Run();
    // Each size produced two jobs, and every answer must be Ok.
    EXPECT_EQ(answers, std::vector<std::string>(2 * std::size(kPeerSizes), ResultLine(SealboxResult::Ok)));
    for (size_t i = 0; i < std::size(kPeerSizes); ++i) {
        const std::string tag = std::to_string(kPeerSizes[i]);
        const std::string pinEnvelope = test::readFile(folder_ / ("peer-pin-" + tag));
        const std::string certEnvelope = test::readFile(folder_ / ("peer-cert-" + tag));
        const SealboxHeader header = test::HeaderOf(certEnvelope);
        EXPECT_EQ(header.FileName, kFileName);
        EXPECT_EQ(header.Marking, kMarking);
        // Alice and Bob were both listed, so the peer's envelope must carry two stanzas.
        EXPECT_EQ(header.Stanzas.size(), 2u);
        for (const TECCCertificateSecret* key : {&holders().alice, &holders().bob}) {
            std::string restored;
            EXPECT_EQ(test::OpenWith(certEnvelope, *key, &restored), SealboxResult::Ok) << tag;
            EXPECT_TRUE(restored == plains[i]) << tag;
        }
        // Carol holds no stanza, so she gets ForSomeoneElse rather than WrongKey.
        EXPECT_EQ(test::OpenWith(certEnvelope, holders().carol), SealboxResult::ForSomeoneElse);
        std::string restored;
        EXPECT_EQ(test::OpenWith(pinEnvelope, kPin, &restored), SealboxResult::Ok) << tag;
        EXPECT_TRUE(restored == plains[i]) << tag;
    }
}

// New envelopes use the production cost of the PIN derivation by default, and both sides agree on it.
TEST_F(SealboxPeer, ProductionPinCostBothWays)
{
    const auto plain = folder_.write("plain", "board minutes");
    // No cost is passed, so the header must show the default that the next line expects.
    SealboxProtectWithPin(plain, folder_ / "ours.mwx", kFileName, kMarking, kPin);
    EXPECT_EQ(test::HeaderOf(test::readFile(folder_ / "ours.mwx")).Cost, (SealboxScryptCost{17, 8, 1}));
    PeerJobs jobs(folder_);
    // The peer protects with the same production cost, and we open its envelope below.
    jobs.ProtectPin(plain, folder_ / "peer.mwx", kSealboxPinCost);
    jobs.OpenPin(folder_ / "ours.mwx", folder_ / "peer-restored");
    EXPECT_EQ(jobs.Run(), std::vector<std::string>(2, ResultLine(SealboxResult::Ok)));
    EXPECT_EQ(test::readFile(folder_ / "peer-restored"), "board minutes");
    EXPECT_EQ(SealboxOpen(folder_ / "peer.mwx", folder_ / "restored", kPin), SealboxResult::Ok);
    EXPECT_EQ(test::readFile(folder_ / "restored"), "board minutes");
}

// Both sides take a PIN in normal form C: each opens with the composed form what the other wrote with the decomposed.
TEST_F(SealboxPeer, BothTakeThePinInNormalFormC)
{
    const std::string composed = "K\xC3\xA4se-PIN";
    const std::string decomposed = "Ka\xCC\x88se-PIN";
    // Our envelope is written with the decomposed PIN and opened by the peer with the composed
    // one.
    const auto ours = folder_.write("ours.mwx", test::ProtectWithPin("cheese", decomposed));
    PeerJobs jobs(folder_);
    jobs.OpenPin(ours, folder_ / "peer-restored", composed);
    // A third byte form of the PIN must be refused with WrongKey. As the check after the run
    // shows, no output file may be left.
    jobs.OpenPin(ours, folder_ / "peer-refused", "K\xE4se-PIN");
    const std::vector<std::string> answers = jobs.Run();
    EXPECT_EQ(answers, (std::vector<std::string>{ResultLine(SealboxResult::Ok), ResultLine(SealboxResult::WrongKey)}));
    EXPECT_EQ(test::readFile(folder_ / "peer-restored"), "cheese");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "peer-refused"));
}

// A change to an envelope, and the result both readers must give for it.
struct Tamper {
    // Names the tamper in failure messages.
    const char* what;
    // Gets the intact envelope and its parsed layout, and returns the altered bytes.
    std::function<std::string(const std::string&, const test::SealboxLayout&)> change;
    SealboxResult expected;
};

using test::Flipped;
using test::WithName;
using test::WithRecomputedCheck;
using test::WithStanzaHeader;

std::string Cut(const std::string& bytes, size_t size)
{
    return bytes.substr(0, size);
}

// Swaps two regions of equal size. With a = 0, b = 100 and size 10, bytes 0 to 9 and 100 to 109
// trade places.
std::string Swapped(std::string bytes, size_t a, size_t b, size_t size)
{
    const std::string first = bytes.substr(a, size);
    bytes.replace(a, size, bytes.substr(b, size));
    bytes.replace(b, size, first);
    return bytes;
}

std::string Erased(std::string bytes, size_t at, size_t size)
{
    return bytes.erase(at, size);
}

std::string Changed(std::string bytes, size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

// The size of one full chunk on disk: the plain chunk plus its tag. Chunk-level swaps, drops and
// copies move this many bytes.
constexpr size_t kSealed = kSealboxChunkSize + kSealboxChunkTagSize;

// Two full chunks plus 1000 bytes, so the envelope has a first, a middle and a final chunk. It is
// built once because of the static.
const std::string& ThreeChunks()
{
    static const std::string plain = test::StringOf(test::PatternBytes(2 * kSealboxChunkSize + 1000, 99));
    return plain;
}

// Changes that mean the same for both modes: the header's common fields, the body and the file's length.
std::vector<Tamper> CommonTampers()
{
    using R = SealboxResult;
    using L = test::SealboxLayout;
    // Fixed offsets are used here. Bytes 0 to 15 are the magic, 16 is the version, 17 is the mode,
    // and the name's size starts at 18. Later fields come from the layout.
    return {
        // A beginning close to the magic is a damaged envelope, never a Generic copy to hand out.
        {"magic", [](const std::string& e, const L&) { return Flipped(e, 3); }, R::Damaged},
        {"magic's first byte", [](const std::string& e, const L&) { return Flipped(e, 0); }, R::Damaged},
        {"magic's last byte", [](const std::string& e, const L&) { return Flipped(e, 15); }, R::Damaged},
        {"magic's first byte all changed", [](const std::string& e, const L&) { return Changed(e, 0, '\xB2'); },
         R::Damaged},
        {"magic with eight bits changed in two bytes",
         [](const std::string& e, const L&) { return Changed(Changed(e, 0, 'B'), 14, '{'); }, R::Damaged},
        {"magic with nine bits changed in two bytes",
         [](const std::string& e, const L&) { return Changed(Changed(e, 0, 'R'), 14, '{'); }, R::NotAnEnvelope},
        {"another file's beginning",
         [](const std::string& e, const L&) { return std::string("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 ") + e.substr(16); },
         R::NotAnEnvelope},
        {"version", [](const std::string& e, const L&) { return Changed(e, 16, 2); }, R::UnsupportedVersion},
        {"version 0", [](const std::string& e, const L&) { return Changed(e, 16, 0); }, R::UnsupportedVersion},
        {"mode", [](const std::string& e, const L&) { return Changed(e, 17, 3); }, R::Damaged},
        {"other mode", [](const std::string& e, const L&) { return Changed(e, 17, static_cast<char>(3 - e[17])); },
         R::Damaged},
        {"name size", [](const std::string& e, const L&) { return Flipped(e, 18); }, R::Damaged},
        {"name size too large", [](const std::string& e, const L&) { return Changed(e, 19, 0x04); }, R::Damaged},
        {"name", [](const std::string& e, const L& at) { return Flipped(e, at.name + 2); }, R::Damaged},
        // Names that are not UTF-8, behind a matching check: a lenient decoder would read ".." or a surrogate.
        {"overlong dot dot behind a check",
         [](const std::string& e, const L& at) { return WithName(e, at, "\xC0\xAE\xC0\xAE"); }, R::Damaged},
        {"overlong slash behind a check",
         [](const std::string& e, const L& at) {
             return WithName(e, at,
                             "a\xC0\xAF"
                             "b.docx");
         },
         R::Damaged},
        {"surrogate behind a check",
         [](const std::string& e, const L& at) { return WithName(e, at, "a\xED\xA0\x80.docx"); }, R::Damaged},
        {"beyond U+10FFFF behind a check",
         [](const std::string& e, const L& at) { return WithName(e, at, "a\xF4\x90\x80\x80.docx"); }, R::Damaged},
        {"Latin-1 behind a check", [](const std::string& e, const L& at) { return WithName(e, at, "M\xE4rz.docx"); },
         R::Damaged},
        {"cut sequence behind a check", [](const std::string& e, const L& at) { return WithName(e, at, "M\xC3"); },
         R::Damaged},
        {"marking size", [](const std::string& e, const L& at) { return Flipped(e, at.markingSize); }, R::Damaged},
        {"marking size too large", [](const std::string& e, const L& at) { return Changed(e, at.markingSize + 2, 1); },
         R::Damaged},
        {"marking", [](const std::string& e, const L& at) { return Flipped(e, at.marking + 12); }, R::Damaged},
        {"mode's first field", [](const std::string& e, const L& at) { return Flipped(e, at.fields); }, R::Damaged},
        {"tag", [](const std::string& e, const L& at) { return Flipped(e, at.tag + 31); }, R::Damaged},
        {"check", [](const std::string& e, const L& at) { return Flipped(e, at.check); }, R::Damaged},
        {"first chunk", [](const std::string& e, const L& at) { return Flipped(e, at.chunk(0) + 100); }, R::Damaged},
        {"first chunk's tag", [](const std::string& e, const L& at) { return Flipped(e, at.chunk(1) - 1); },
         R::Damaged},
        {"final chunk", [](const std::string& e, const L& at) { return Flipped(e, at.chunk(2)); }, R::Damaged},
        {"chunks 0 and 1 swapped",
         [](const std::string& e, const L& at) { return Swapped(e, at.chunk(0), at.chunk(1), kSealed); }, R::Damaged},
        {"middle chunk dropped", [](const std::string& e, const L& at) { return Erased(e, at.chunk(1), kSealed); },
         R::Damaged},
        {"first chunk twice",
         [](const std::string& e, const L& at) {
             // Inserts a copy of chunk 0 in front of chunk 1, so the first chunk appears twice.
             return std::string(e).insert(at.chunk(1), e.substr(at.chunk(0), kSealed));
         },
         R::Damaged},
        {"final chunk dropped", [](const std::string& e, const L& at) { return Cut(e, at.chunk(2)); }, R::Damaged},
        {"one byte short", [](const std::string& e, const L&) { return Cut(e, e.size() - 1); }, R::Damaged},
        {"no body", [](const std::string& e, const L& at) { return Cut(e, at.body); }, R::Damaged},
        {"cut in the header", [](const std::string& e, const L& at) { return Cut(e, at.marking + 3); }, R::Damaged},
        {"cut in the magic", [](const std::string& e, const L&) { return Cut(e, 9); }, R::NotAnEnvelope},
        {"cut after the magic's name", [](const std::string& e, const L&) { return Cut(e, 12); }, R::Damaged},
        {"one byte appended", [](const std::string& e, const L&) { return e + "x"; }, R::Damaged},
        {"final chunk appended again", [](const std::string& e, const L& at) { return e + e.substr(at.chunk(2)); },
         R::Damaged},
        {"empty chunk appended",
         [](const std::string& e, const L&) { return e + std::string(kSealboxChunkTagSize, '\0'); }, R::Damaged},
    };
}

// PIN mode: a header changed behind a recomputed check no longer matches the key the PIN gives.
std::vector<Tamper> PinTampers()
{
    using R = SealboxResult;
    using L = test::SealboxLayout;
    // Without a recomputed check, a changed salt or cost is Damaged. With the check rewritten it
    // becomes WrongKey, since the header then passes and only the PIN-derived key fails.
    return {
        {"salt", [](const std::string& e, const L& at) { return Flipped(e, at.fields + 20); }, R::Damaged},
        {"cost", [](const std::string& e, const L& at) { return Changed(e, at.fields + 1, 11); }, R::Damaged},
        {"salt behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.fields + 20), at); },
         R::WrongKey},
        {"cost behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Changed(e, at.fields + 1, 11), at); },
         R::WrongKey},
        {"marking behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.marking), at); },
         R::WrongKey},
        {"tag behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.tag), at); }, R::WrongKey},
        // Every chunk authenticates, but the content has another encoding than the one writers make.
        {"empty final chunk after a full one",
         [](const std::string& e, const L& at) { return test::WithEmptyFinalChunk(e, at, ThreeChunks(), 2); },
         R::Damaged},
    };
}

// A change to the header of Bob's stanza (the second), with the stanza's checksum and the envelope's check written to
// match.
Tamper BobsStanzaHeader(const char* what, void (*change)(EciesHeader&), SealboxResult expected)
{
    // Stanza index 1 is Bob's, the second. The helper rewrites the field and then both checksums,
    // so only the changed field itself can be refused.
    return {
        what,
        [change](const std::string& e, const test::SealboxLayout& at) { return WithStanzaHeader(e, at, 1, change); },
        expected};
}

// Certificate mode: the stanzas; a stanza proves the key, so a changed header is damage, not a wrong key.
std::vector<Tamper> CertTampers(const std::string& otherEnvelope)
{
    using R = SealboxResult;
    using L = test::SealboxLayout;
    // Stanzas start at at.fields + 2 and are S bytes each, so Alice's is at fields + 2 and Bob's
    // at fields + 2 + S.
    constexpr size_t S = kSealboxStanzaSize;
    return {
        {"stanza count", [](const std::string& e, const L& at) { return Changed(e, at.fields, 1); }, R::Damaged},
        {"stanza count 0", [](const std::string& e, const L& at) { return Changed(e, at.fields, 0); }, R::Damaged},
        {"Bob's stanza", [](const std::string& e, const L& at) { return Flipped(e, at.fields + 2 + S + 250); },
         R::Damaged},
        {"stanzas swapped",
         [](const std::string& e, const L& at) { return Swapped(e, at.fields + 2, at.fields + 2 + S, S); }, R::Damaged},
        {"stanzas swapped behind a check",
         [](const std::string& e, const L& at) {
             return WithRecomputedCheck(Swapped(e, at.fields + 2, at.fields + 2 + S, S), at);
         },
         R::Damaged},
        {"Bob's stanza cipher text behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.fields + 2 + S + 250), at); },
         R::WrongKey},
        {"Bob's stanza header behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.fields + 2 + S + 100), at); },
         R::Damaged},
        {"Bob's serial behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.fields + 2 + S + 40), at); },
         R::Damaged},
        BobsStanzaHeader(
            "Bob's serial behind both checks", [](EciesHeader& h) { h.RecipientSerial[8] ^= 1; }, R::ForSomeoneElse),
        // Stanzas in a form no writer makes, each behind both checks.
        BobsStanzaHeader(
            "stanza of another algorithm", [](EciesHeader& h) { h.Algorithm = 2; }, R::Damaged),
        BobsStanzaHeader(
            "stanza with a file time", [](EciesHeader& h) { h.FileTime = 1; }, R::Damaged),
        BobsStanzaHeader(
            "stanza with a signature", [](EciesHeader& h) { h.SignatureContent[0] = 0; }, R::Damaged),
        BobsStanzaHeader(
            "stanza in the metadata form",
            [](EciesHeader& h) {
                std::copy(std::begin(kEciesMagicMetaData), std::end(kEciesMagicMetaData), h.Magic.begin());
            },
            R::Damaged),
        BobsStanzaHeader(
            "stanza for 33 bytes", [](EciesHeader& h) { h.PlainSize = 33; }, R::Damaged),
        BobsStanzaHeader(
            "stanza with an uncompressed key prefix", [](EciesHeader& h) { h.EphemeralKey[0] = 4; }, R::Damaged),
        {"Bob's stanza twice",
         [](const std::string& e, const L& at) {
             // Overwrites Alice's stanza with Bob's, so the same stanza appears twice.
             std::string changed = e;
             changed.replace(at.fields + 2, S, e.substr(at.fields + 2 + S, S));
             return WithRecomputedCheck(changed, at);
         },
         R::Damaged},
        {"Bob's stanza from another envelope",
         [otherEnvelope](const std::string& e, const L& at) {
             // The other envelope has the same content and holders, so its layout matches and
             // Bob's stanza sits at the same offset.
             std::string changed = e;
             changed.replace(at.fields + 2 + S, S, otherEnvelope.substr(at.fields + 2 + S, S));
             return WithRecomputedCheck(changed, at);
         },
         R::Damaged},
        {"marking behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.marking), at); }, R::Damaged},
        {"tag behind a check",
         [](const std::string& e, const L& at) { return WithRecomputedCheck(Flipped(e, at.tag), at); }, R::Damaged},
    };
}

// Both readers open every tampered envelope; both must refuse it with the expected result, and neither may leave a
// plain file behind.
void ExpectBothRefuse(
    const test::TempFolder& folder, const std::string& envelope, const std::vector<Tamper>& tampers,
    const std::function<SealboxResult(const std::filesystem::path&, const std::filesystem::path&)>& ours,
    const std::function<void(PeerJobs&, const std::filesystem::path&, const std::filesystem::path&)>& peer)
{
    // The layout is parsed once from the intact envelope. Every tamper gets the original offsets
    // even when earlier changes would shift bytes.
    const test::SealboxLayout at(test::HeaderOf(envelope));
    PeerJobs jobs(folder);
    std::vector<std::string> expected;
    for (size_t i = 0; i < tampers.size(); ++i) {
        // Each tamper gets its own file and output path. Our reader runs at once, while the peer's
        // jobs are gathered into one run.
        const auto file = folder.write("tampered" + std::to_string(i), tampers[i].change(envelope, at));
        EXPECT_EQ(ours(file, folder / ("ours" + std::to_string(i))), tampers[i].expected) << tampers[i].what;
        EXPECT_FALSE(std::filesystem::exists(folder / ("ours" + std::to_string(i)))) << tampers[i].what;
        peer(jobs, file, folder / ("peer" + std::to_string(i)));
        expected.push_back(ResultLine(tampers[i].expected));
    }
    const std::vector<std::string> answers = jobs.Run();
    // ASSERT stops the test on a count mismatch, so the loop indexes only answers that exist.
    ASSERT_EQ(answers.size(), tampers.size());
    for (size_t i = 0; i < tampers.size(); ++i) {
        EXPECT_EQ(answers[i], expected[i]) << "peer: " << tampers[i].what;
        EXPECT_FALSE(std::filesystem::exists(folder / ("peer" + std::to_string(i)))) << tampers[i].what;
    }
}

TEST_F(SealboxPeer, BothRefuseEveryTamperedPinEnvelope)
{
    std::vector<Tamper> tampers = CommonTampers();
    for (Tamper& t : PinTampers())
        tampers.push_back(std::move(t));
    ExpectBothRefuse(
        folder_, test::ProtectWithPin(ThreeChunks()), tampers,
        [](const auto& envelope, const auto& plain) { return SealboxOpen(envelope, plain, kPin); },
        [](PeerJobs& jobs, const auto& envelope, const auto& plain) { jobs.OpenPin(envelope, plain); });
}

TEST_F(SealboxPeer, BothRefuseEveryTamperedCertificateEnvelope)
{
    std::vector<Tamper> tampers = CommonTampers();
    // A second, independent envelope of the same content supplies a foreign Bob stanza for the
    // "another envelope" case.
    for (Tamper& t : CertTampers(test::ProtectForHolders(ThreeChunks(), certificates())))
        tampers.push_back(std::move(t));
    ExpectBothRefuse(
        folder_, test::ProtectForHolders(ThreeChunks(), certificates()), tampers,
        [this](const auto& envelope, const auto& plain) { return SealboxOpen(envelope, plain, holders().bob); },
        [this](PeerJobs& jobs, const auto& envelope, const auto& plain) {
            jobs.OpenCert(envelope, plain, holders().bob);
        });
}

// The key-related refusals, on envelopes that are intact.
TEST_F(SealboxPeer, BothTellWrongKeysAndOtherUsersApart)
{
    const auto pinEnvelope = folder_.write("pin.mwx", test::ProtectWithPin("text"));
    const auto certEnvelope = folder_.write("cert.mwx", test::ProtectForHolders("text", holders().publicOnes()));
    PeerJobs jobs(folder_);
    // Covers a wrong PIN, a non-holder, a certificate key on a PIN envelope, a PIN on a
    // certificate envelope, and a file that is not an envelope.
    jobs.OpenPin(pinEnvelope, folder_ / "p1", "wrong PIN");
    jobs.OpenCert(certEnvelope, folder_ / "p2", holders().carol);
    jobs.OpenCert(pinEnvelope, folder_ / "p3", holders().bob);
    jobs.OpenPin(certEnvelope, folder_ / "p4");
    jobs.OpenPin(folder_.write("generic.pdf.mwx", "%PDF-1.7"), folder_ / "p5");
    // A key of the wrong mode is reported as WrongKey, not Damaged, as the third and fourth
    // entries show.
    const SealboxResult expected[] = {SealboxResult::WrongKey, SealboxResult::ForSomeoneElse, SealboxResult::WrongKey,
                                      SealboxResult::WrongKey, SealboxResult::NotAnEnvelope};
    const std::vector<std::string> answers = jobs.Run();
    ASSERT_EQ(answers.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(answers[i], ResultLine(expected[i])) << i;
    // Our reader must give the same five results in the same order as the peer.
    EXPECT_EQ(SealboxOpen(pinEnvelope, folder_ / "o1", std::string("wrong PIN")), expected[0]);
    EXPECT_EQ(SealboxOpen(certEnvelope, folder_ / "o2", holders().carol), expected[1]);
    EXPECT_EQ(SealboxOpen(pinEnvelope, folder_ / "o3", holders().bob), expected[2]);
    EXPECT_EQ(SealboxOpen(certEnvelope, folder_ / "o4", kPin), expected[3]);
    EXPECT_EQ(SealboxOpen(folder_ / "generic.pdf.mwx", folder_ / "o5", kPin), expected[4]);
}

} // namespace
} // namespace mkw
