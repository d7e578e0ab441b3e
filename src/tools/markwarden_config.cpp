// markwarden-config: signs, verifies and explains configuration files, with the add-in's own parser and digest.
#include "addin/config/signature.hpp"
#include "tools/config_signing.hpp"

#include "json/file_writer.hpp"
#include "json/text_decoding.hpp"
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: markwarden-config [--prefix TEXT] [--suffix TEXT] COMMAND FILE\n"
    "  sign FILE       writes the signature into \"version_control\" of FILE\n"
    "  verify FILE     says whether FILE is valid and signed, and if not, which check failed (exit status 0 only\n"
    "                  when it is)\n"
    "  digest FILE     prints the signature FILE should carry\n"
    "  canonical FILE  writes the exact bytes that are hashed between the two framing texts\n"
    "  --prefix, --suffix  the framing texts, when the registry values ConfigSignaturePrefix and\n"
    "                      ConfigSignatureSuffix name others than the defaults\n";

int usage()
{
    std::cerr << kUsage;
    return 2;
}

int run(const std::string& command, const std::string& file, const mkw::addin::SignatureFrame& frame)
{
    const std::string bytes = mkw::json::read_file_bytes(file);
    if (command == "verify") {
        const auto result = mkw::addin::checkConfigBytes(bytes, frame);
        std::cout << file << ": " << mkw::addin::describeConfigCheck(result) << '\n';
        return result.outcome == mkw::addin::ConfigCheck::Valid ? 0 : 1;
    }
    if (command == "digest") {
        std::cout << mkw::addin::configDigest(bytes, frame) << '\n';
        return 0;
    }
    if (command == "canonical") {
        const std::string canonical = mkw::addin::configCanonicalBytes(bytes);
        std::fwrite(canonical.data(), 1, canonical.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (command == "sign") {
        const std::string signed_ = mkw::tools::signConfigBytes(bytes, frame);
        mkw::json::write_file_atomically(file, signed_);
        std::cout << file << ": signed " << mkw::addin::configDigest(signed_, frame) << '\n';
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    mkw::addin::SignatureFrame frame;
    std::size_t i = 0;
    while (i + 1 < args.size() && (args[i] == "--prefix" || args[i] == "--suffix")) {
        (args[i] == "--prefix" ? frame.prefix : frame.suffix) = args[i + 1];
        i += 2;
    }
    if (args.size() - i != 2) return usage();
    try {
        return run(args[i], args[i + 1], frame);
    } catch (const std::exception& error) {
        std::cerr << "markwarden-config: " << args[i + 1] << ": " << error.what() << '\n';
        return 1;
    }
}
