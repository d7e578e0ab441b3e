// markwarden-config: signs, verifies and explains configuration files, with the add-in's own loader and digest.
#include "text/readable_text.hpp"
#include "text/standard_output.hpp"
#include "tools/config_check.hpp"
#include "tools/config_signing.hpp"

#include "json/errors.hpp"
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

using mkw::addin::ConfigProblems;
using mkw::addin::ProblemSeverity;

enum ExitStatus { kSuccess = 0, kProblems = 1, kUsageOrFile = 2 };

constexpr const char* kExitStatus = R"(
Exit status:
  0  success; for verify: the file has no errors (warnings may be listed)
  1  problems found: verify found errors, sign refused a file with errors, or the file is not JSON
  2  usage error, a file that cannot be read or written, a file changed by someone else while sign ran, or output
     that cannot be written)";

// Outside text (the file's name, a message that quotes it) as every line shows it: on one line, whatever it holds.
std::string readable(const std::string& text)
{
    return mkw::text::readableText(text);
}

// The problems kept, then how many more were found.
void print(const std::string& file, const ConfigProblems& problems)
{
    for (const auto& problem : problems.kept())
        std::cout << mkw::tools::reportLine(file, problem) << '\n';
    if (problems.notKept() == 0) return;
    const auto errors = problems.count(ProblemSeverity::error);
    const auto keptErrors = std::min(errors, ConfigProblems::kKeptPerSeverity);
    std::cout << readable(file) << ": " << mkw::addin::moreProblems(problems.notKept(), errors - keptErrors)
              << ", are not listed\n";
}

std::string counted(std::size_t count, const std::string& what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// A problem of the document as a whole (too large, not JSON, not an object), which no member's path names: the tool
// neither signs nor hashes such a file.
bool hasDocumentProblem(const ConfigProblems& problems)
{
    return std::ranges::any_of(problems.kept(), [](const auto& problem) { return problem.path.empty(); });
}

// The file's problems, then a summary line.
int verify(const std::string& file, const mkw::addin::SignatureFrame& frame)
{
    const auto read = mkw::tools::readConfigFile(file);
    ConfigProblems problems = mkw::tools::contentProblems(read);
    if (!read.tooLarge) {
        if (auto signature = mkw::tools::signatureProblem(read.bytes, frame)) problems.add(std::move(*signature));
    }
    print(file, problems);
    const auto errors = problems.count(ProblemSeverity::error);
    const auto warnings = problems.count(ProblemSeverity::warning);
    if (errors > 0) {
        std::cout << readable(file) << ": " << counted(errors, "error") << ", " << counted(warnings, "warning") << '\n';
        return kProblems;
    }
    std::cout << readable(file) << ": valid and signed"
              << (warnings > 0 ? ", with " + counted(warnings, "warning") : "") << '\n';
    return kSuccess;
}

int sign(const std::string& file, const mkw::addin::SignatureFrame& frame, bool force,
         const mkw::text::StandardOutput& output)
{
    // Through a symbolic link, the file it names is signed and the link kept: a link replaced by a file would leave
    // the real file, the one that is published, unsigned.
    const std::filesystem::path target = mkw::tools::linkedFile(file);
    const auto read = mkw::tools::readConfigFile(target);
    const ConfigProblems problems = mkw::tools::contentProblems(read);
    print(file, problems);
    const bool unreadable = hasDocumentProblem(problems);
    if (unreadable || (problems.hasErrors() && !force)) {
        std::cerr << "markwarden-config: " << readable(file) << " not signed: it has errors"
                  << (unreadable ? "" : " (--force signs it all the same)") << '\n';
        return kProblems;
    }
    const std::string signedBytes = mkw::tools::signConfigBytes(read.bytes, frame);
    mkw::tools::rewriteConfigFile(target, read, signedBytes);
    const std::string digest = mkw::addin::configDigest(signedBytes, frame);
    std::cout << readable(file) << ": signed " << digest << '\n';
    // The output failing says nothing of the file: whoever reads the status must learn that it changed.
    if (output.failure())
        std::cerr << "markwarden-config: " << readable(file) << " is signed (" << digest
                  << "), but the output cannot be written\n";
    return kSuccess;
}

// digest and canonical need a JSON document; anything else is reported like verify reports it.
int inspect(const std::string& file, const mkw::addin::SignatureFrame& frame, bool canonical)
{
    const auto read = mkw::tools::readConfigFile(file);
    const ConfigProblems problems = mkw::tools::contentProblems(read);
    if (hasDocumentProblem(problems)) {
        print(file, problems);
        return kProblems;
    }
    if (!canonical) {
        std::cout << mkw::addin::configDigest(read.bytes, frame) << '\n';
        return kSuccess;
    }
    const std::string text = mkw::addin::configCanonicalBytes(read.bytes);
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    return kSuccess;
}

int runCommand(int argc, char** argv, const mkw::text::StandardOutput& output)
{
    CLI::App app{"Signs and verifies Markwarden configuration files, with the add-in's own loader and digest.",
                 "markwarden-config"};
    app.set_version_flag("--version", std::string("markwarden-config ") + MKW_VERSION);
    app.footer(kExitStatus);
    app.require_subcommand(1);
    app.fallthrough(); // the options of the program are taken after the command too

    // The framing texts are taken before the command and after it, and each command's help lists them.
    mkw::addin::SignatureFrame frame;
    const auto framingTexts = [&frame](CLI::App& where) {
        where.add_option("--prefix", frame.prefix,
                         "the framing text before the signed text, when the registry value ConfigSignaturePrefix "
                         "names another than the default");
        where.add_option("--suffix", frame.suffix,
                         "the framing text after the signed text, when the registry value ConfigSignatureSuffix "
                         "names another than the default");
    };
    framingTexts(app);

    std::string file;
    bool force = false;
    const auto command = [&](const char* name, const char* description) {
        CLI::App* sub = app.add_subcommand(name, description);
        sub->add_option("FILE", file, "the configuration file")->required();
        framingTexts(*sub);
        sub->footer(kExitStatus);
        return sub;
    };
    CLI::App* verifyCommand = command(
        "verify", "Lists every problem the add-in finds in FILE, errors and warnings apart, and checks its signature");
    CLI::App* signCommand = command("sign", "Writes the signature into FILE, changing nothing else in it; refuses a "
                                            "file with errors");
    signCommand->add_flag("--force", force, "signs a file with errors all the same");
    command("digest", "Prints the signature FILE should carry");
    CLI::App* canonicalCommand = command("canonical", "Writes the exact text that is hashed between the framing texts");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? kSuccess : kUsageOrFile;
    }
    try {
        if (verifyCommand->parsed()) return verify(file, frame);
        if (signCommand->parsed()) return sign(file, frame, force, output);
        return inspect(file, frame, canonicalCommand->parsed());
    } catch (const mkw::json::FileError& error) {
        std::cerr << "markwarden-config: " << readable(error.what()) << '\n';
        return kUsageOrFile;
    } catch (const mkw::tools::FileChangedError& error) {
        std::cerr << "markwarden-config: not signed: " << readable(error.what()) << '\n';
        return kUsageOrFile;
    } catch (const std::exception& error) {
        std::cerr << "markwarden-config: " << readable(file) << ": " << error.what() << '\n';
        return kProblems;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const mkw::text::StandardOutput output;
    const int status = runCommand(argc, argv, output);
    // What a command printed must reach its reader: output that cannot be written (a full disk) fails the command,
    // whatever it did.
    if (const auto failure = output.failure()) {
        std::cerr << "markwarden-config: " << *failure << '\n';
        return kUsageOrFile;
    }
    return status;
}
