/*
 * Tests the sealbox envelope, which protects content either for a set of certificate holders or
 * with a PIN. The tests cover reading its header without a key, opening it again, and the distinct
 * result or exception for each kind of failure. A suite-wide fixture builds the holders once, and
 * tests read them through holders(). Helpers build envelopes in memory, locate header offsets
 * through SealboxLayout and recompute the header check after a byte is edited. The file-path forms
 * are also checked: on failure they must leave no partial or temporary output and must not disturb
 * a file already standing at the output path.
 */
#include "altered_certificates.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_random.hpp"
#include "sealbox_test_tools.hpp"
#include "support/tiny_disk.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace mkw {
namespace {

using test::kCheapCost;
using test::kFileName;
using test::kMarking;
using test::kPin;

// Fixture whose holders are created once for the whole suite rather than per test, so every test
// sees the same Alice, Bob and Carol keys.
class Sealbox : public ::testing::Test {
protected:
    // Runs before the first test of the suite; until then holders_ is null and holders() must not
    // be called.
    static void SetUpTestSuite() { holders_ = new test::SealboxHolders(); }
    static void TearDownTestSuite() { delete holders_; }
    // Hands out a const reference, so tests can read the holders but cannot change what later
    // tests see.
    static const test::SealboxHolders& holders() { return *holders_; }
    static test::SealboxHolders* holders_;
};
test::SealboxHolders* Sealbox::holders_ = nullptr;

// Sizes around the chunk boundaries: empty, one byte, one short of a chunk, one chunk, one past, several.
const size_t kChunkBoundarySizes[] = {
    0, 1, kSealboxChunkSize - 1, kSealboxChunkSize, kSealboxChunkSize + 1, 3 * kSealboxChunkSize + 777};

// Number of chunks a body of the given size occupies: a ceiling division, except that an empty
// body still counts as one chunk. For example, 0 gives 1, kSealboxChunkSize gives 1, and
// kSealboxChunkSize + 1 gives 2.
size_t ChunkCount(size_t size)
{
    return size == 0 ? 1 : (size + kSealboxChunkSize - 1) / kSealboxChunkSize;
}

// Checks both modes across the chunk boundary sizes: each envelope must restore exactly, and the
// body must grow only by one tag per chunk.
TEST_F(Sealbox, BothModesRestoreEverySizeAndHoldOneTagPerChunk)
{
    for (const size_t size : kChunkBoundarySizes) {
        SCOPED_TRACE(size);
        // The pattern is seeded with the size, so each size gets different content.
        const std::string plain = test::StringOf(test::PatternBytes(size, static_cast<uint32_t>(size)));
        for (const bool pinMode : {false, true}) {
            const std::string envelope =
                pinMode ? test::ProtectWithPin(plain) : test::ProtectForHolders(plain, holders().publicOnes());
            const test::SealboxLayout at(test::HeaderOf(envelope));
            // The body is as long as the plain text plus one tag per chunk. For an empty input,
            // that is the body offset plus a single tag.
            EXPECT_EQ(envelope.size(), at.body + size + ChunkCount(size) * kSealboxChunkTagSize);
            // Pre-filled so the comparison below proves that a successful open replaces the output
            // rather than appending to it.
            std::string restored = "left over";
            const SealboxResult result = pinMode ? test::OpenWith(envelope, kPin, &restored)
                                                 : test::OpenWith(envelope, holders().bob, &restored);
            EXPECT_EQ(result, SealboxResult::Ok);
            EXPECT_TRUE(restored == plain);
        }
    }
}

TEST_F(Sealbox, EachHolderAndOnlyTheyOpenACertificateEnvelope)
{
    const std::string plain = "quarterly figures";
    const std::string envelope = test::ProtectForHolders(plain, holders().publicOnes());
    // Alice and Bob both hold a stanza from publicOnes(), so each must be able to open the
    // envelope alone.
    for (const TECCCertificateSecret* key : {&holders().alice, &holders().bob}) {
        std::string restored;
        EXPECT_EQ(test::OpenWith(envelope, *key, &restored), SealboxResult::Ok);
        EXPECT_EQ(restored, plain);
    }
    std::string restored;
    // Carol has no stanza, so the result is ForSomeoneElse and the output string is left
    // untouched.
    EXPECT_EQ(test::OpenWith(envelope, holders().carol, &restored), SealboxResult::ForSomeoneElse);
    EXPECT_TRUE(restored.empty());
}

// The send's checks read the name and marking of a protected attachment without any key.
TEST_F(Sealbox, HeaderIsReadWithoutAKey)
{
    const SealboxHeader cert = test::HeaderOf(test::ProtectForHolders("x", holders().publicOnes()));
    EXPECT_EQ(cert.Version, 1);
    EXPECT_EQ(cert.Mode, SealboxMode::Certificate);
    EXPECT_STREQ(SealboxMethodName(cert.Mode), "ECC");
    EXPECT_EQ(cert.FileName, kFileName);
    EXPECT_EQ(cert.Marking, kMarking);
    ASSERT_EQ(cert.Stanzas.size(), 2u);
    EXPECT_EQ(cert.Stanzas[0].Serial(), holders().alice.Signed().Serial);
    EXPECT_EQ(cert.Stanzas[1].Issuer(), holders().bob.Signed().Issuer);
    // FindStanza matches on issuer and serial together and returns a pointer into Stanzas, or null
    // when no stanza matches.
    EXPECT_EQ(cert.FindStanza(holders().bob.Signed().Issuer, holders().bob.Signed().Serial), &cert.Stanzas[1]);
    EXPECT_EQ(cert.FindStanza(holders().carol.Signed().Issuer, holders().carol.Signed().Serial), nullptr);

    const SealboxHeader pin = test::HeaderOf(test::ProtectWithPin("x"));
    EXPECT_EQ(pin.Mode, SealboxMode::Pin);
    EXPECT_STREQ(SealboxMethodName(pin.Mode), "SessionKeyConfidential");
    EXPECT_EQ(pin.Cost, kCheapCost);
    EXPECT_TRUE(pin.Stanzas.empty());
    // An empty marking is accepted by the writer and read back as empty.
    EXPECT_EQ(test::HeaderOf(test::ProtectForHolders("x", holders().publicOnes(), "")).Marking, "");
}

TEST_F(Sealbox, OneStanzaPerCertificateAndFreshKeysEveryTime)
{
    // The list becomes [Bob, Alice, Bob, Bob] after the two lines below. The header must keep one
    // stanza per certificate, in order of first appearance: Bob, then Alice.
    std::vector<TECCCertificate> twice = holders().publicOnes();
    twice.push_back(twice[1]);
    twice.insert(twice.begin(), twice[1]);
    const SealboxHeader header = test::HeaderOf(test::ProtectForHolders("x", twice));
    ASSERT_EQ(header.Stanzas.size(), 2u);
    EXPECT_EQ(header.Stanzas[0].Serial(), holders().bob.Signed().Serial);
    EXPECT_EQ(header.Stanzas[1].Serial(), holders().alice.Signed().Serial);
    // Two envelopes of the same content share no bytes after the header's fields.
    const std::string a = test::ProtectWithPin(std::string(100, 'a'));
    const std::string b = test::ProtectWithPin(std::string(100, 'a'));
    // Compared from at.fields onward, because the magic, version and other fixed leading bytes are
    // equal for both envelopes.
    const test::SealboxLayout at(test::HeaderOf(a));
    EXPECT_NE(a.substr(at.fields), b.substr(at.fields));
}

TEST_F(Sealbox, ResultsTellTheFailuresApart)
{
    const std::string pinEnvelope = test::ProtectWithPin("plain text");
    const std::string certEnvelope = test::ProtectForHolders("plain text", holders().publicOnes());
    std::string version2 = pinEnvelope;
    version2[16] = 2;
    // A PIN that differs only by one appended character must still be WrongKey.
    std::string longPin = kPin + "!";
    // A default-constructed secret carries no key, which opening treats as WrongKey rather than an
    // error.
    const TECCCertificateSecret noKey;
    const struct {
        const char* what;
        std::function<SealboxResult()> open;
        SealboxResult expected;
    } cases[] = {
        {"generic copy", [&] { return test::OpenWith(std::string("%PDF-1.7 plain"), kPin); },
         SealboxResult::NotAnEnvelope},
        {"empty file", [&] { return test::OpenWith(std::string(), kPin); }, SealboxResult::NotAnEnvelope},
        {"magic only", [&] { return test::OpenWith(pinEnvelope.substr(0, 16), kPin); }, SealboxResult::Damaged},
        {"version 2", [&] { return test::OpenWith(version2, kPin); }, SealboxResult::UnsupportedVersion},
        {"wrong PIN", [&] { return test::OpenWith(pinEnvelope, longPin); }, SealboxResult::WrongKey},
        {"empty PIN", [&] { return test::OpenWith(pinEnvelope, std::string()); }, SealboxResult::WrongKey},
        {"PIN for a certificate envelope", [&] { return test::OpenWith(certEnvelope, kPin); }, SealboxResult::WrongKey},
        {"key for a PIN envelope", [&] { return test::OpenWith(pinEnvelope, holders().bob); }, SealboxResult::WrongKey},
        {"certificate without key", [&] { return test::OpenWith(certEnvelope, noKey); }, SealboxResult::WrongKey},
        {"not a holder", [&] { return test::OpenWith(certEnvelope, holders().carol); }, SealboxResult::ForSomeoneElse},
        {"last byte missing", [&] { return test::OpenWith(pinEnvelope.substr(0, pinEnvelope.size() - 1), kPin); },
         SealboxResult::Damaged},
    };
    // Each case's label is streamed with a failure so that the failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(c.open(), c.expected) << c.what;
}

// A hostile header cannot make a reader spend more than the bounds allow: the cost is refused before any derivation.
TEST_F(Sealbox, CostBeyondTheBoundsIsRefusedUnread)
{
    // Each pair writes one byte into the header's fields, and WithRecomputedCheck then makes the
    // header check match again. That way, Damaged can only come from the bounds test on the cost,
    // not from the integrity check.
    const std::string envelope = test::ProtectWithPin("x");
    const test::SealboxLayout at(test::HeaderOf(envelope));
    for (const auto& [offset, value] : {std::pair{1, 19}, {1, 9}, {2, 9}, {2, 0}, {3, 5}, {3, 0}, {0, 2}}) {
        std::string changed = envelope;
        changed[at.fields + offset] = static_cast<char>(value);
        EXPECT_EQ(test::OpenWith(test::WithRecomputedCheck(changed, at), kPin), SealboxResult::Damaged)
            << offset << "=" << value;
    }
}

// A name that would lead out of a folder is refused by the reader even behind a matching check.
TEST_F(Sealbox, NameThatIsNotAPlainFileNameIsRefused)
{
    const std::string envelope = test::ProtectWithPin("x");
    const test::SealboxLayout at(test::HeaderOf(envelope));
    std::string changed = envelope;
    // Overwrites one byte inside the stored name with a folder separator. The check is then
    // recomputed, so only the reader's name rule is left to refuse it.
    changed[at.name + 6] = '/';
    EXPECT_EQ(test::OpenWith(test::WithRecomputedCheck(changed, at), kPin), SealboxResult::Damaged);
}

TEST_F(Sealbox, WriterRefusesWhatNoReaderWouldAccept)
{
    const std::vector<TECCCertificate> certificates = holders().publicOnes();
    // Each call uses fresh in-memory streams, so a case can only fail by throwing, not through
    // leftover stream state.
    const auto protect = [&](const std::string& name, const std::string& marking,
                             const std::vector<TECCCertificate>& to) {
        std::istringstream in("x");
        std::ostringstream out;
        SealboxProtectWithCertificates(in, out, name, marking, to);
    };
    const auto protectPin = [&](const std::string& pin, const SealboxScryptCost& cost) {
        std::istringstream in("x");
        std::ostringstream out;
        SealboxProtectWithPin(in, out, kFileName, kMarking, pin, cost);
    };
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"empty name", [&] { protect("", kMarking, certificates); }},
        {"name with folder", [&] { protect("../x.docx", kMarking, certificates); }},
        {"name with drive", [&] { protect("c:x.docx", kMarking, certificates); }},
        {"dot dot", [&] { protect("..", kMarking, certificates); }},
        {"name not UTF-8", [&] { protect("M\xE4rz.docx", kMarking, certificates); }},
        {"overlong dot dot", [&] { protect("\xC0\xAE\xC0\xAE", kMarking, certificates); }},
        {"name too long", [&] { protect(std::string(kSealboxMaxFileName + 1, 'n'), kMarking, certificates); }},
        {"marking too long", [&] { protect(kFileName, std::string(kSealboxMaxMarking + 1, 'm'), certificates); }},
        {"no certificate", [&] { protect(kFileName, kMarking, {}); }},
        {"invalid certificate", [&] { protect(kFileName, kMarking, {TECCCertificate()}); }},
        // Bob's issuer and serial, Carol's key: it would take Bob's stanza, or Bob its own, by their order.
        {"another key under a certificate's names",
         [&] {
             // Re-signing with Carol's own key makes this certificate internally consistent. The
             // only thing left for the writer to refuse is two certificates sharing issuer and
             // serial with different keys.
             TECCCertificateContent copy = holders().carol.Content();
             copy.Signed.Serial = copy.Signed.AuthoritySerial = holders().bob.Signed().Serial;
             copy.Signed.Issuer = copy.Signed.AuthorityIssuer = holders().bob.Signed().Issuer;
             std::vector<TECCCertificate> to = certificates;
             to.push_back(TECCCertificate::CreateFrom(test::Resigned(copy, holders().carol.PrivateKey())));
             protect(kFileName, kMarking, to);
         }},
        {"certificate whose signature does not verify",
         [&] {
             TECCCertificateContent broken = holders().carol.Content();
             // Flipping one bit of the signature and sealing without re-signing leaves a
             // certificate whose signature does not verify.
             broken.Signature[3] ^= 1;
             protect(kFileName, kMarking, {TECCCertificate::CreateFrom(test::Sealed(broken))});
         }},
        {"empty PIN", [&] { protectPin("", kCheapCost); }},
        {"PIN not UTF-8", [&] { protectPin("K\xE4se-PIN", kCheapCost); }},
        {"cost too low",
         [&] {
             // Together with the three cost cases below, these are the limits the writer refuses;
             // a reader refuses costs beyond its bounds as Damaged.
             protectPin(kPin, {9, 1, 1});
         }},
        {"cost too high",
         [&] {
             protectPin(kPin, {19, 8, 1});
         }},
        {"block size too high",
         [&] {
             protectPin(kPin, {10, 9, 1});
         }},
        {"parallelism too high",
         [&] {
             protectPin(kPin, {10, 1, 5});
         }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(c.run(), EECCException) << c.what;
    // Exactly the maximum name and marking lengths are accepted, so each limit is inclusive.
    EXPECT_NO_THROW(protect(std::string(kSealboxMaxFileName, 'n'), std::string(kSealboxMaxMarking, 'm'), certificates));
}

TEST_F(Sealbox, NoKeyFromAFailedRandomSource)
{
    test::TempFolder folder;
    const auto plain = folder.write("plain.txt", "secret");
    // Replaces the random source for this scope with one that always reports failure. Both
    // protections must throw instead of deriving a key from it.
    ScopedEccRandomSource failing([](std::span<uint8_t>) { return false; });
    EXPECT_THROW(SealboxProtectWithPin(plain, folder / "p.mwx", kFileName, kMarking, kPin, kCheapCost), EECCException);
    EXPECT_THROW(SealboxProtectWithCertificates(plain, folder / "c.mwx", kFileName, kMarking, holders().publicOnes()),
                 EECCException);
    // A failed protection must not leave the output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "p.mwx"));
    EXPECT_FALSE(std::filesystem::exists(folder / "c.mwx"));
}

TEST_F(Sealbox, FileFormsLeaveNoPartialOutput)
{
    test::TempFolder folder;
    // Two full chunks plus 5 bytes gives three chunks, so cutting 3 bytes off the end damages only
    // the last one.
    const std::string plain = test::StringOf(test::PatternBytes(2 * kSealboxChunkSize + 5));
    const auto plainFile = folder.write("plain.bin", plain);
    SealboxProtectWithCertificates(plainFile, folder / "plain.bin.mwx", kFileName, kMarking, holders().publicOnes());
    SealboxHeader header;
    // The header, including the marking, is read from the file without any key.
    EXPECT_EQ(SealboxReadHeader(folder / "plain.bin.mwx", header), SealboxResult::Ok);
    EXPECT_EQ(header.Marking, kMarking);
    EXPECT_EQ(SealboxOpen(folder / "plain.bin.mwx", folder / "restored", holders().alice), SealboxResult::Ok);
    EXPECT_TRUE(test::readFile(folder / "restored") == plain);

    // The first chunks authenticate and are written before the cut end is found; the output goes away.
    const std::string envelope = test::readFile(folder / "plain.bin.mwx");
    const auto cut = folder.write("cut.mwx", envelope.substr(0, envelope.size() - 3));
    EXPECT_EQ(SealboxOpen(cut, folder / "partial", holders().alice), SealboxResult::Damaged);
    EXPECT_FALSE(std::filesystem::exists(folder / "partial"));

    EXPECT_EQ(SealboxOpen(folder / "missing.mwx", folder / "out", holders().alice), SealboxResult::IoError);
    EXPECT_EQ(SealboxReadHeader(folder / "missing.mwx", header), SealboxResult::IoError);
    // The output's parent folder does not exist, so the open fails with IoError before writing
    // anything.
    EXPECT_EQ(SealboxOpen(folder / "plain.bin.mwx", folder / "no" / "out", holders().alice), SealboxResult::IoError);
    // Using the envelope itself as the output is refused as IoError, and the next line confirms
    // that the envelope is unchanged.
    EXPECT_EQ(SealboxOpen(folder / "plain.bin.mwx", folder / "plain.bin.mwx", holders().alice), SealboxResult::IoError);
    EXPECT_EQ(test::readFile(folder / "plain.bin.mwx"), envelope);

    EXPECT_THROW(SealboxProtectWithPin(folder / "missing", folder / "m.mwx", kFileName, kMarking, kPin, kCheapCost),
                 EECCException);
    EXPECT_FALSE(std::filesystem::exists(folder / "m.mwx"));
    // Protecting a file onto itself throws and must leave the plain file intact.
    EXPECT_THROW(SealboxProtectWithPin(plainFile, plainFile, kFileName, kMarking, kPin, kCheapCost), EECCException);
    EXPECT_TRUE(test::readFile(plainFile) == plain);
}

// A PIN is taken in normal form C: composed and decomposed characters are the same PIN; a PIN that is not UTF-8 opens
// nothing. The check of a PIN against a header needs no chunk.
TEST_F(Sealbox, PinIsTakenInNormalFormC)
{
    // The same PIN in two forms: the envelope is protected with the decomposed form and opened
    // with the composed form.
    const std::string composed = "K\xC3\xA4se-\xE1\xBA\x9E";    // U+00E4, U+1E9E
    const std::string decomposed = "Ka\xCC\x88se-\xE1\xBA\x9E"; // a U+0308
    const std::string envelope = test::ProtectWithPin("cheese", decomposed);
    std::string restored;
    EXPECT_EQ(test::OpenWith(envelope, composed, &restored), SealboxResult::Ok);
    EXPECT_EQ(restored, "cheese");
    // Dropping the combining mark gives a different PIN, even though it looks similar.
    EXPECT_EQ(test::OpenWith(envelope, std::string("Kase-\xE1\xBA\x9E")), SealboxResult::WrongKey);
    // Here the same letter is a single byte that is not valid UTF-8, so it yields WrongKey instead
    // of being normalized into a match.
    EXPECT_EQ(test::OpenWith(envelope, std::string("K\xE4se-\xE1\xBA\x9E")), SealboxResult::WrongKey);

    const SealboxHeader header = test::HeaderOf(envelope);
    // SealboxCheckPin works from the header alone, so a PIN can be checked before any chunk is
    // read.
    EXPECT_EQ(SealboxCheckPin(header, composed), SealboxResult::Ok);
    EXPECT_EQ(SealboxCheckPin(header, "other"), SealboxResult::WrongKey);
    // A certificate envelope has no PIN to match, so any PIN is WrongKey.
    EXPECT_EQ(SealboxCheckPin(test::HeaderOf(test::ProtectForHolders("x", holders().publicOnes())), composed),
              SealboxResult::WrongKey);
}

// The file forms write through a temporary file: a wrong key, a damaged envelope or a failed protection leaves a file
// that stood in the output's place as it was, and no temporary file behind.
TEST_F(Sealbox, FileFormsNeverDestroyAFileInTheOutputsPlace)
{
    test::TempFolder folder;
    const auto plainFile = folder.write("plain.txt", "new content");
    const auto envelopeFile = folder.write("e.mwx", test::ProtectWithPin("sealed content"));
    const auto existing = folder.write("existing.txt", "the user's own file");
    const auto existingEnvelope = folder.write("existing.mwx", "an envelope made earlier");
    EXPECT_EQ(SealboxOpen(envelopeFile, existing, std::string("wrong PIN")), SealboxResult::WrongKey);
    // Bob's key against a PIN envelope fails just as a wrong PIN does, and the file at existing
    // must survive both.
    EXPECT_EQ(SealboxOpen(envelopeFile, existing, holders().bob), SealboxResult::WrongKey);
    const std::string envelope = test::readFile(envelopeFile);
    // A cut envelope is only found Damaged after output has been produced, so this is the case
    // where the temporary file matters.
    EXPECT_EQ(SealboxOpen(folder.write("cut.mwx", envelope.substr(0, envelope.size() - 3)), existing, kPin),
              SealboxResult::Damaged);
    EXPECT_EQ(test::readFile(existing), "the user's own file");
    // An empty PIN and an empty certificate list are both refused, and existingEnvelope must keep
    // its earlier content.
    EXPECT_THROW(SealboxProtectWithPin(plainFile, existingEnvelope, kFileName, kMarking, "", kCheapCost),
                 EECCException);
    EXPECT_THROW(SealboxProtectWithCertificates(plainFile, existingEnvelope, kFileName, kMarking, {}), EECCException);
    EXPECT_EQ(test::readFile(existingEnvelope), "an envelope made earlier");

    // Only a successful open or protection replaces the file in the output's place.
    EXPECT_EQ(SealboxOpen(envelopeFile, existing, kPin), SealboxResult::Ok);
    EXPECT_EQ(test::readFile(existing), "sealed content");
    SealboxProtectWithPin(plainFile, existingEnvelope, kFileName, kMarking, kPin, kCheapCost);
    EXPECT_EQ(test::OpenWith(test::readFile(existingEnvelope), kPin), SealboxResult::Ok);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    // The folder holds plain.txt, e.mwx, existing.txt, existing.mwx and cut.mwx, which makes five.
    // Any more would be a leftover temporary file.
    EXPECT_EQ(files, 5u) << "no temporary file is left";
}

// A full disk is said so, with the file, and leaves nothing behind.
TEST_F(Sealbox, FullDiskIsNamedWithItsFile)
{
    test::TempFolder folder;
    // A 256 KiB input into a 64 KiB file system cannot fit, so the protection must run out of
    // space part-way.
    const auto plainFile = folder.write("big.bin", std::string(256 * 1024, 'b'));
    std::filesystem::create_directory(folder / "small");
    // The lambda's codes are 0 for the expected outcome, 1 for no exception, 2 for a wrong message
    // and 3 for files left behind. An empty result means the small file system could not be set
    // up.
    const auto result = mkw::test::runWithTinyDisk(folder / "small", 64 * 1024, [&] {
        try {
            SealboxProtectWithPin(plainFile, folder / "small" / "big.bin.mwx", kFileName, kMarking, kPin, kCheapCost);
        } catch (const EECCException& e) {
            const std::string expected = "SealBox.Protect: the disk is full, " +
                                         (folder / "small" / "big.bin.mwx").string() + " cannot be written";
            if (e.what() != expected) return 2;
            // A full disk must leave the small folder empty, with no partial envelope and no
            // temporary file.
            return std::filesystem::is_empty(folder / "small") ? 0 : 3;
        }
        return 1;
    });
    if (!result) GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(*result, 0);
}

// An output that fails part-way is an I/O failure, not a damaged envelope.
TEST_F(Sealbox, FailingOutputIsAnIoError)
{
    const std::string envelope = test::ProtectWithPin(std::string(10, 'z'));
    std::istringstream in(envelope);
    std::ostringstream out;
    // The output is already failed before the open starts, so every write is refused. That must be
    // reported as IoError, not as Damaged.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(SealboxOpen(in, out, kPin), SealboxResult::IoError);

    std::istringstream plain("z");
    // Protecting into a failed stream throws rather than returning quietly.
    EXPECT_THROW(SealboxProtectWithPin(plain, out, kFileName, kMarking, kPin, kCheapCost), EECCException);
}

} // namespace
} // namespace mkw
