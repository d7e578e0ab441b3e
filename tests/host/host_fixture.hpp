#pragma once

#include "sim/file_registry.hpp"
#include "sim/machine.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using mkw::test::shell;

// What the host program gave: its exit code (-1 when it did not exit, as after an abort), its standard output and its
// standard error.
struct ProgramOutcome {
    int code;
    std::string out;
    std::string err;
};

// Runs the host program itself with these arguments (as the shell takes them), its standard error through a file in
// `folder`. A capped run is killed should it take a minute, which a correct build never comes near.
inline ProgramOutcome runHostProgram(const std::string& arguments, const std::filesystem::path& folder,
                                     bool capped = false)
{
    const auto errors = folder / "stderr.txt";
    auto [code, out] = shell(std::string(capped ? "timeout -s KILL 60 " : "") + "'" MKW_HOST_PROGRAM "' " + arguments +
                             " 2>" + mkw::test::quoted(errors));
    return {code, out, mkw::sim::readFileBytes(errors)};
}

// The field `key` of the last entry named `name` (an "item-property" or "item-header" entry), or "(absent)".
inline std::string lastField(const std::vector<mkw::sim::Transcript::Entry>& entries, const std::string& name,
                             const std::string& key)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->field("name") == name) return it->field(key);
    return "(absent)";
}

// The example configuration.
inline const std::string kExample = MKW_SOURCE_DIR "/examples/markwarden.json";

// The failed expectations and commands of a run, as the transcript tells them.
inline std::string failed(mkw::sim::Machine& machine)
{
    std::string text;
    for (const auto& entry : machine.transcript().entries())
        if (entry.kind == "expect-failed" || entry.kind == "scenario-error" || entry.kind == "script-problem")
            text += mkw::sim::Transcript::formatText(entry) + "\n";
    return text;
}

// A scenario's start: the mail host started on the example configuration, which is loaded.
inline const std::string kOutlookStarted = R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start outlook
advance 600ms
)";

// A fresh machine installed for the test, and the add-in library as the build made it.
class HostTest : public ::testing::Test {
protected:
    const std::filesystem::path library{MKW_ADDIN_LIBRARY};
    mkw::sim::Machine machine;
    mkw::sim::ScopedSystem installed{machine};

    std::string registryFile() { return mkw::sim::readFileBytes(machine.fileRegistry().file()); }
};

// The example configuration with its SECRET classification labelled and coded "GEHEIM – Ä", signed by the
// administrator's tool.
inline std::filesystem::path nonAsciiConfiguration(const mkw::test::TempFolder& folder)
{
    std::string text = mkw::test::readFile(MKW_SOURCE_DIR "/examples/markwarden.json");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{R"("real": "SECRET",)", R"("real": "GEHEIM – Ä",)"},
          {R"("x-class": "SECRET",)", R"("x-class": "GEHEIM – Ä",)"},
          {R"(\"x-class\":\"SECRET\")", R"(\"x-class\":\"GEHEIM – Ä\")"}})
        text.replace(text.find(from), from.size(), to);
    const auto file = folder.write("markwarden.json", text);
    const auto signing = mkw::test::shell("'" MKW_CONFIG_TOOL "' sign '" + file.string() + "' 2>&1");
    if (signing.status != 0) throw std::runtime_error(signing.output);
    return file;
}
