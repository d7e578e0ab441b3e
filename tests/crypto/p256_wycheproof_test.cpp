// Project Wycheproof's P-256 vectors: ECDH with compressed points (uncompressed valid points are compressed here,
// which keeps their many edge cases of the scalar multiplication) and ECDSA-SHA-256 with raw r||s signatures.
#include "crypto/p256.hpp"
#include "p256_openssl_peer.hpp"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace mkw {
namespace {

// Reads the vector files with python3 and prints one plain line per usable case.
const char* const kConvert = R"PY(
import hashlib, json, sys
folder = sys.argv[1]
SPKI_UNCOMPRESSED = "3059301306072a8648ce3d020106082a8648ce3d030107034200"
SPKI_COMPRESSED = "3039301306072a8648ce3d020106082a8648ce3d030107032200"

def compress(point):
    x, y = point[2:66], point[66:130]
    return ("03" if int(y, 16) & 1 else "02") + x

def private32(hex_value):
    value = int(hex_value or "0", 16)
    return None if value >= 2**256 else "%064x" % value

def ecdh(name, unwrap):
    data = json.load(open(folder + "/" + name))
    for group in data["testGroups"]:
        for t in group["tests"]:
            public, d = unwrap(t["public"]), private32(t["private"])
            if d is None or public is None:
                continue
            if len(public) == 130 and public.startswith("04"):
                if t["result"] != "valid":
                    continue  # off-curve points cannot be put in compressed form
                public = compress(public)
            if len(public) != 66:
                continue
            print("ecdh", name, t["tcId"], t["result"], d, public, t["shared"] or "-")

def der(value):
    for prefix in (SPKI_UNCOMPRESSED, SPKI_COMPRESSED):
        if value.startswith(prefix) and len(value) in (len(prefix) + 130, len(prefix) + 66):
            return value[len(prefix):]
    return None

ecdh("ecdh_secp256r1_ecpoint_test.json", lambda v: v)
ecdh("ecdh_secp256r1_test.json", der)

data = json.load(open(folder + "/ecdsa_secp256r1_sha256_p1363_test.json"))
for group in data["testGroups"]:
    key = group["publicKey"]["uncompressed"]
    for t in group["tests"]:
        digest = hashlib.sha256(bytes.fromhex(t["msg"])).hexdigest()
        sig = t["sig"] if len(t["sig"]) == 128 else "-"
        print("ecdsa", t["tcId"], t["result"], compress(key), digest, sig)
)PY";

// Writes the script to a unique temporary file, runs python3 on the vector folder, and returns
// everything it printed. On any failure the result is empty or partial, and the tests' count
// thresholds then fail.
std::string convert_vectors()
{
    // A script file of its own per process: tests run in parallel.
    std::string script_path = ::testing::TempDir() + "wycheproof_convert_XXXXXX.py";
    // The 3 is the length of the ".py" suffix after the XXXXXX, so mkstemps replaces only the X
    // characters.
    const int fd = ::mkstemps(script_path.data(), 3);
    if (fd < 0) return {};
    const std::string script = kConvert;
    // A short write leaves written false, so popen is skipped and the result stays empty.
    const bool written = ::write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    ::close(fd);
    std::string out;
    const std::string command = "/usr/bin/python3 " + script_path + " " MKW_SOURCE_DIR "/tests/data/wycheproof";
    if (FILE* pipe = written ? ::popen(command.c_str(), "r") : nullptr) {
        char buffer[4096];
        // Reads until fread returns 0, appending exactly the bytes received each time.
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, got);
        ::pclose(pipe);
    }
    // The script file is removed whether or not python3 ran.
    std::remove(script_path.c_str());
    return out;
}

const std::string& vectors()
{
    // A function-local static, so the conversion runs once per process and both tests parse the
    // same text.
    static const std::string text = convert_vectors();
    return text;
}

TEST(P256Wycheproof, Ecdh)
{
    std::istringstream lines(vectors());
    std::string kind, file, result, d, q, shared;
    int id = 0, valid = 0, refused = 0;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Skips blank lines and lines of the other kind. An ecdh line holds file, tcId, result, d,
        // q and shared, in that order.
        if (!(fields >> kind) || kind != "ecdh") continue;
        fields >> file >> id >> result >> d >> q >> shared;
        SCOPED_TRACE(file + " tcId " + std::to_string(id) + " " + result);
        std::array<std::uint8_t, 32> secret;
        const bool ok = ecdh_shared_secret(test::hex_array<33>(q), test::hex_array<32>(d), secret);
        // Invalid cases must be refused. An acceptable case we refuse is skipped uncounted, while
        // one we accept must produce the expected secret, just as valid cases must.
        if (result == "invalid") {
            EXPECT_FALSE(ok);
            ++refused;
        } else if (ok || result == "valid") {
            ASSERT_TRUE(ok);
            EXPECT_EQ(test::to_hex(secret), test::to_hex(test::from_hex(shared)));
            ++valid;
        }
    }
    // These floors keep a missing or truncated conversion from passing with few or no cases
    // checked.
    EXPECT_GT(valid, 600);
    EXPECT_GT(refused, 10);
}

TEST(P256Wycheproof, EcdsaP1363)
{
    std::istringstream lines(vectors());
    std::string kind, result, q, digest, sig;
    int id = 0, checked = 0;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (!(fields >> kind) || kind != "ecdsa") continue;
        fields >> id >> result >> q >> digest >> sig;
        SCOPED_TRACE("tcId " + std::to_string(id) + " " + result);
        // The script writes "-" for any signature that is not 128 hex digits, since a raw r||s of
        // another length cannot become a 64-byte array.
        if (sig == "-") {
            EXPECT_EQ(result, "invalid"); // not 64 bytes: cannot even be handed over
            continue;
        }
        const bool ok = ecdsa_verify(test::hex_array<33>(q), test::hex_array<32>(digest), test::hex_array<64>(sig));
        // For acceptable cases, either answer is allowed, so the case is only counted.
        if (result != "acceptable") {
            EXPECT_EQ(ok, result == "valid");
        }
        ++checked;
    }
    // Like the ECDH floor, this catches a conversion that produced too few ECDSA lines.
    EXPECT_GT(checked, 200);
}

} // namespace
} // namespace mkw
