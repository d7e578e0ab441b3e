#pragma once
// Helpers of the configuration tests: a fresh temporary folder, files, and a real HTTP(S) server on 127.0.0.1.

#include "support/peer_process.hpp"
#include "support/test_files.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkw::test {

// The example configuration the repository ships, signed.
inline const std::string kExample = MKW_SOURCE_DIR "/examples/markwarden.json";

// python3's HTTP server on a port the system chooses, serving `root`; https when a certificate is given.
class TestServer {
public:
    explicit TestServer(const std::filesystem::path& root, const std::filesystem::path& cert = {},
                        const std::filesystem::path& key = {})
        : server_(arguments(root, cert, key)), port_(std::atoi(server_.firstLine().c_str()))
    {
        if (port_ == 0) throw std::runtime_error("the test server did not start");
    }

    int port() const { return port_; }
    std::string url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    static std::vector<std::string> arguments(const std::filesystem::path& root, const std::filesystem::path& cert,
                                              const std::filesystem::path& key)
    {
        std::vector<std::string> args{"/usr/bin/python3", MKW_SOURCE_DIR "/tests/addin/config/http_server.py",
                                      root.string()};
        if (!cert.empty()) {
            args.push_back(cert.string());
            args.push_back(key.string());
        }
        return args;
    }

    PeerProcess server_;
    int port_;
};

// A throw-away certificate authority and server certificates, made with the openssl command.
struct TestPki {
    explicit TestPki(const std::filesystem::path& folder) : dir(folder)
    {
        const auto d = quoted(dir);
        run("cd " + d +
            " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout ca.key -out ca.pem"
            " -subj /CN=Markwarden-Test-CA -days 2 -addext basicConstraints=critical,CA:TRUE"
            " -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null");
        issue("good", "IP:127.0.0.1");
        issue("wronghost", "DNS:elsewhere.invalid");
    }
    void issue(const std::string& name, const std::string& altName)
    {
        const auto d = quoted(dir);
        writeFile(dir / (name + ".ext"), "subjectAltName=" + altName + "\n");
        run("cd " + d + " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " + name +
            ".key -out " + name + ".csr -subj /CN=markwarden-test 2>/dev/null && openssl x509 -req -in " + name +
            ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile " + name + ".ext -out " + name +
            ".pem 2>/dev/null");
    }
    std::filesystem::path ca() const { return dir / "ca.pem"; }
    std::filesystem::path cert(const std::string& name) const { return dir / (name + ".pem"); }
    std::filesystem::path key(const std::string& name) const { return dir / (name + ".key"); }
    std::filesystem::path dir;
};

} // namespace mkw::test
