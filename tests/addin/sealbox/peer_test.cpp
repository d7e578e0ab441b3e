// The Seal Box commands against the independent reader of the envelope format (tests/crypto/sealbox_peer.py): the
// peer opens what the add-in protected, and the add-in's Decrypt restores what the peer protected.
#include "sealbox_fixture.hpp"

#include <cstdio>
#include <iomanip>

namespace mkw::addin::test {

namespace {

using Attachments = std::vector<std::pair<std::string, std::string>>;

// Each byte is cast to uint8_t before int, so a char such as '\xFF' prints as "ff" rather than
// sign-extended; "ab" gives "6162". PINs, names and keys cross the jobs file as hex whatever bytes
// they hold.
template <class Bytes> std::string hexOf(const Bytes& bytes)
{
    std::ostringstream text;
    for (auto byte : bytes)
        text << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(static_cast<uint8_t>(byte));
    return text.str();
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Runs the peer on a list of jobs (JSON objects without their braces); its answer lines.
std::vector<std::string> runPeer(const fs::path& folder, const std::vector<std::string>& jobs)
{
    std::string list;
    // A comma goes before every job but the first, so jobs a and b become "[{a},{b}]".
    for (const auto& job : jobs)
        list += std::string(list.empty() ? "" : ",") + "{" + job + "}";
    const fs::path file = folder / "jobs.json";
    writeFile(file, "[" + list + "]");
    // The jobs file's path is single-quoted for the shell.
    const std::string command =
        "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/crypto/sealbox_peer.py '" + file.string() + "'";
    const auto [status, out] = mkw::test::shell(command);
    // A nonzero exit fails the test with the peer's output shown, yet the lines are still returned
    // for the checks below.
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SealboxPeer : public SealboxTest {
protected:
    SealboxPeer()
    {
        fs::create_directories(work);
        // Ann is the add-in's own certificate, and Bob, with his secret, is the addressee whose
        // private key the peer is later given.
        makeOwnCertificate("ann@example.org");
        bob = correspondent("bob@example.org");
    }
    const fs::path work = appData / "peer";
    TECCCertificateSecret bob;
};

const std::string kOk = "{\"result\":\"Ok\"}";

TEST_F(SealboxPeer, ThePeerOpensWhatTheAddInProtected)
{
    // 65540 bytes in all; the tail makes the final comparison catch a copy that lost its last
    // bytes.
    const std::string plain = std::string(65536, 'p') + "tail";
    auto pinMail = openMail({{"pin.bin", plain}});
    type("a PIN for the peer");
    click(kPinItem);
    click(kSplit);
    writeFile(work / "pin.mwx", pinMail->attachments->items()[0]->content());

    auto certMail = openMail({{"cert.bin", plain}}, {"bob@example.org"});
    // No keeps the certificate there is.
    answer(DialogButton::No);
    click(kCertificate);
    click(kSplit);
    writeFile(work / "cert.mwx", certMail->attachments->items()[0]->content());

    // The PIN job gives the PIN hexed; the certificate job gives Bob's issuer, serial and private
    // key, so the peer opens the envelope as Bob.
    const auto answers = runPeer(
        work,
        {"\"op\":\"open-pin\",\"envelope\":" + quoted((work / "pin.mwx").string()) + ",\"plain\":" +
             quoted((work / "pin.out").string()) + ",\"pin\":" + quoted(hexOf(std::string("a PIN for the peer"))),
         "\"op\":\"open-cert\",\"envelope\":" + quoted((work / "cert.mwx").string()) + ",\"plain\":" +
             quoted((work / "cert.out").string()) + ",\"issuer\":" + quoted(hexOf(bob.Signed().Issuer)) +
             ",\"serial\":" + quoted(hexOf(bob.Signed().Serial)) + ",\"private\":" + quoted(hexOf(bob.PrivateKey()))});
    // One answer line per job, in job order.
    EXPECT_EQ(answers, (std::vector<std::string>{kOk, kOk}));
    EXPECT_EQ(sim::readFileBytes(work / "pin.out"), plain);
    EXPECT_EQ(sim::readFileBytes(work / "cert.out"), plain);
}

TEST_F(SealboxPeer, TheAddInRestoresWhatThePeerProtected)
{
    const std::string plain = "minutes of the board\r\n";
    writeFile(work / "plain", plain);
    TECCCertificate ann;
    ASSERT_TRUE(ann.FromFile(getCertFileName("ann@example.org", true)));
    const auto& id = ann.Signed();
    // Both jobs share the plain file, the hexed name "minutes.txt" and an empty marking.
    const std::string common = ",\"plain\":" + quoted((work / "plain").string()) +
                               ",\"name\":" + quoted(hexOf(std::string("minutes.txt"))) + ",\"marking\":\"\"";
    const auto answers =
        runPeer(work, {"\"op\":\"protect-pin\",\"envelope\":" + quoted((work / "pin.mwx").string()) + common +
                           ",\"pin\":" + quoted(hexOf(std::string("peer PIN"))) + ",\"cost\":[10,1,1]",
                       "\"op\":\"protect-cert\",\"envelope\":" + quoted((work / "cert.mwx").string()) + common +
                           ",\"holders\":[{\"public\":" + quoted(hexOf(id.PublicKey)) + ",\"issuer\":" +
                           quoted(hexOf(id.Issuer)) + ",\"serial\":" + quoted(hexOf(id.Serial)) + "}]"});
    ASSERT_EQ(answers, (std::vector<std::string>{kOk, kOk}));

    // The attachments are named pin.txt.mwx and cert.txt.mwx although both envelopes record
    // minutes.txt; the check below expects pin.txt and cert.txt, the attachment's name without
    // ".mwx".
    auto mail = openMail({{"pin.txt.mwx", sim::readFileBytes(work / "pin.mwx")},
                          {"cert.txt.mwx", sim::readFileBytes(work / "cert.mwx")}});
    // The answers are queued in order: the PIN for the first attachment, the key password for the
    // second.
    type("peer PIN");
    type(kKeyPassword);
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail), (Attachments{{"pin.txt", plain}, {"cert.txt", plain}}));
    // No message box at all: both restored without an error.
    EXPECT_TRUE(boxes().empty());
}

} // namespace

} // namespace mkw::addin::test
