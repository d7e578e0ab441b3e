#pragma once
// Helpers of the configuration tests: a fresh temporary folder, files, and a real HTTP(S) server on 127.0.0.1.

#include "support/test_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace mkw::test {

// python3's HTTP server on a port the system chooses, serving `root`; https when a certificate is given.
class TestServer {
public:
    explicit TestServer(const std::filesystem::path& root, const std::filesystem::path& cert = {},
                        const std::filesystem::path& key = {})
    {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        const std::string script = MKW_SOURCE_DIR "/tests/addin/config/http_server.py";
        std::vector<std::string> args{"/usr/bin/python3", script, root.string()};
        if (!cert.empty()) {
            args.push_back(cert.string());
            args.push_back(key.string());
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* stream = fdopen(out[0], "r");
        char line[32] = {};
        const bool got = std::fgets(line, sizeof line, stream) != nullptr;
        std::fclose(stream);
        port_ = got ? std::atoi(line) : 0;
        if (port_ == 0) {
            stop();
            throw std::runtime_error("the test server did not start");
        }
    }
    ~TestServer() { stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    pid_t pid_ = -1;
    int port_ = 0;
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
