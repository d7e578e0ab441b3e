#include "host/cli.hpp"
#include "host_fixture.hpp"
#include "sim/file_registry.hpp"
#include "sim/profile.hpp"

#include <sstream>

namespace {

using mkw::host::runHostCommand;
using mkw::sim::TemporaryFolder;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> arguments)
{
    std::ostringstream out, err;
    int code = runHostCommand(arguments, out, err);
    return {code, out.str(), err.str()};
}

TEST(HostCommandLine, RegisterThenUnregisterLeavesTheRegistryFileAsItWas)
{
    TemporaryFolder folder;
    const std::string profile = (folder.path() / "profile").string();
    mkw::sim::Profile(profile)
        .registry()
        .openKey(mkw::platform::RootKey::CurrentUser, "Software\\Existing", true)
        ->writeString("Kept", "yes");
    const auto file = folder.path() / "profile" / "registry.txt";
    const std::string before = mkw::sim::readFileBytes(file);

    Outcome registered = run({"register", MKW_ADDIN_LIBRARY, "--profile", profile});
    ASSERT_EQ(registered.code, 0) << registered.err;
    const std::string after = mkw::sim::readFileBytes(file);
    EXPECT_NE(after.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\PowerPoint\\Addins\\Markwarden."
                         "Markwarden_class]"),
              std::string::npos);
    EXPECT_NE(after.find("\"ThreadingModel\"=\"Apartment\""), std::string::npos);

    Outcome unregistered = run({"unregister", MKW_ADDIN_LIBRARY, "--profile", profile});
    ASSERT_EQ(unregistered.code, 0) << unregistered.err;
    EXPECT_EQ(mkw::sim::readFileBytes(file), before);

    // The program does the same.
    const std::string program = MKW_HOST_PROGRAM;
    EXPECT_EQ(shell("'" + program + "' register '" MKW_ADDIN_LIBRARY "' --profile '" + profile + "'").first, 0);
    EXPECT_EQ(shell("'" + program + "' unregister '" MKW_ADDIN_LIBRARY "' --profile '" + profile + "'").first, 0);
    EXPECT_EQ(mkw::sim::readFileBytes(file), before);
}

TEST(HostCommandLine, RefusesWrongUse)
{
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"register", MKW_ADDIN_LIBRARY},
                                               {"run"},
                                               {"demo", "extra"},
                                               {"run", "x", "--profile"},
                                               {"run", "x", "--verbose"},
                                               {"launch"}}) {
        Outcome result = run(arguments);
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find("usage:"), std::string::npos) << result.err;
    }
    TemporaryFolder folder;
    Outcome missing = run({"register", (folder.path() / "none.so").string(), "--profile", folder.path().string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot load"), std::string::npos);
}

TEST(HostCommandLine, TheDemoRegistersStartsTheMailHostAndShowsTheStartUp)
{
    auto [code, output] = shell("cd '" MKW_SOURCE_DIR "' && '" MKW_HOST_PROGRAM "' demo");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("registered server=libmarkwarden.so"), std::string::npos) << output;
    EXPECT_NE(output.find("addin-loaded name=Markwarden_class"), std::string::npos) << output;
    EXPECT_NE(output.find("registry-value name=disablereadingpanecompose kind=dword value=1"), std::string::npos);
    EXPECT_EQ(output.find("expect-failed"), std::string::npos) << output;
    EXPECT_NE(output.find("host-quit host=Outlook"), std::string::npos);
}

TEST(HostCommandLine, JsonTranscriptLinesAreJsonObjects)
{
    TemporaryFolder folder;
    const auto lines = folder.path() / "demo.jsonl";
    auto [code, output] =
        shell("cd '" MKW_SOURCE_DIR "' && '" MKW_HOST_PROGRAM "' demo --json > '" + lines.string() + "'");
    ASSERT_EQ(code, 0);
    // python3 reads every line as JSON and checks each has a time and a kind.
    auto [checked, report] = shell("/usr/bin/python3 -c \"import json,sys\n"
                                   "n=0\n"
                                   "for line in open(sys.argv[1]):\n"
                                   "    e=json.loads(line); assert isinstance(e['t'],int) and e['kind']; n+=1\n"
                                   "print(n)\" '" +
                                   lines.string() + "'");
    EXPECT_EQ(checked, 0) << report;
    EXPECT_GT(std::stoi(report), 10);
}

} // namespace
