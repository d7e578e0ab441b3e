/*
 * Reads the add-in's registry settings and drives one configuration load. It builds a fetch
 * context from the registry locations, the application-data folder and the signature frame, and
 * passes it to fetchConfigFile. It then loads the verified bytes into the targets and writes the
 * outcome to the log. The registry key is opened anew for each setting, so nothing read from it is
 * cached.
 */
#include "addin/config/configuration.hpp"

#include "addin/config/fetch.hpp"
#include "addin/core/log.hpp"
#include "addin/core/user_messages.hpp"
#include "platform/system.hpp"
#include "text/readable_text.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace mkw::addin {

std::string readSetting(const std::string& name, std::string fallback)
{
    auto key = platform::system().registry().openKey(platform::RootKey::LocalMachine, kConfigRegistryKey, false);
    if (!key) return fallback;
    // A missing key and a missing value both give the fallback.
    return key->readString(name).value_or(std::move(fallback));
}

namespace {

// One load is one event of the log, however large the file: at most this many problem lines, each of bounded length,
// then a line that counts the rest.
constexpr std::size_t kLoggedProblems = 20;

// Keeps one load to a bounded number of log lines: the kept problems first, then one closing line
// for everything else.
void logProblems(const ConfigProblems& problems)
{
    // Errors first, so that no number of warnings hides one.
    std::vector<const ConfigProblem*> ordered;
    for (const auto& problem : problems.kept())
        ordered.push_back(&problem);
    // stable_partition moves errors ahead while keeping each severity in its original order.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const ConfigProblem* p) { return p->severity == ProblemSeverity::error; });
    const std::size_t logged = std::min(ordered.size(), kLoggedProblems);
    for (std::size_t i = 0; i < logged; ++i)
        writeLogLine(text::readableText(problemLogLine(*ordered[i]), kLoggedLineBytes));
    const std::size_t errors = problems.count(ProblemSeverity::error);
    // The totals come from count(), not from kept(), so the closing line also covers problems that
    // were never kept. For example, 25 errors and 30 warnings, with at least 20 errors kept, log
    // 20 errors and then a line for 35 more, 5 of them errors.
    const std::size_t all = errors + problems.count(ProblemSeverity::warning);
    // When every problem was logged, no closing line is written.
    if (logged == all) return;
    const std::size_t moreErrors = errors > logged ? errors - logged : 0;
    const std::string kept = std::to_string(ConfigProblems::kKeptPerSeverity);
    // When notKept() is zero, the verify tool's listing holds every problem; otherwise it too
    // stops at the limit per severity.
    const std::string listed = problems.notKept() == 0 ? "markwarden-config verify lists them all"
                                                       : "markwarden-config verify lists the first " + kept +
                                                             " errors and the first " + kept + " warnings";
    // The closing line is marked ERROR as soon as any problem left unlogged is an error.
    writeLogLine(std::string(moreErrors > 0 ? "ERROR" : "WARNING") +
                 " - Configuration file: " + moreProblems(all - logged, moreErrors) + ", are not logged: " + listed);
}

// Reached through the context's reportUnavailable, once no valid local copy is left.
void reportNoConfiguration()
{
    platform::system().ui().beep(600, 600);
    showErrorBox("Markwarden: Error - The configuration file is not available.\r"
                 "Markwarden will not work properly. Please contact directly your administrator",
                 platform::DialogButton::Abort);
}

} // namespace

std::string getConfigFileLocation(int source)
{
    // Any source other than 1 reads the alternate location.
    return readSetting(source == 1 ? "ConfigFile" : "AlternateConfigFile");
}

SignatureFrame configSignatureFrame()
{
    return {readSetting("ConfigSignaturePrefix", std::string(kDefaultSignaturePrefix)),
            readSetting("ConfigSignatureSuffix", std::string(kDefaultSignatureSuffix))};
}

bool LoadConfiguration(ConfigTargets& targets)
{
    const auto appData = platform::system().shellFolders().folderPath(platform::CSIDL_APPDATA);
    // Raises before any fetch, since the local copy lives in this folder.
    if (!appData) throw std::runtime_error("the application-data folder cannot be resolved; no configuration loaded");

    ConfigFetchContext context;
    context.localCopy = *appData / "Markwarden.json";
    // Given as a function, so each source's location is read from the registry only when the fetch
    // reaches that source.
    context.location = getConfigFileLocation;
    context.notify = targets.notify;
    context.reportUnavailable = reportNoConfiguration;
    context.http = &platform::system().httpClient();
    context.httpOptions.caFile = readSetting("ConfigCAFile");
    context.httpOptions.maxBytes = kConfigMaxBytes;
    // The same frame checks the bytes and computes the logged digest, so the digest describes
    // exactly what was verified.
    context.frame = configSignatureFrame();
    const auto verified = fetchConfigFile(context);
    // Returning false here leaves the targets untouched, because loading happens only after the
    // fetch returns bytes.
    if (!verified) return false;
    // The section notices say which sections failed; the log also says why, one line per problem.
    logProblems(loadConfigurationBytes(*verified, targets));
    writeLogLine("Configuration version \"" + text::readableText(targets.version.version, kLoggedLineBytes) +
                 "\" loaded, digest " + configDigest(*verified, context.frame));
    return true;
}

} // namespace mkw::addin
