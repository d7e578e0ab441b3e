#include "addin/config/configuration.hpp"

#include "addin/config/fetch.hpp"
#include "addin/core/log.hpp"
#include "addin/core/user_messages.hpp"
#include "platform/system.hpp"

#include <stdexcept>

namespace mkw::addin {

std::string readSetting(const std::string& name, std::string fallback)
{
    auto key = platform::system().registry().openKey(platform::RootKey::LocalMachine, kConfigRegistryKey, false);
    if (!key) return fallback;
    return key->readString(name).value_or(std::move(fallback));
}

namespace {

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
    if (!appData) throw std::runtime_error("the application-data folder cannot be resolved; no configuration loaded");

    ConfigFetchContext context;
    context.localCopy = *appData / "Markwarden.json";
    context.location = getConfigFileLocation;
    context.notify = targets.notify;
    context.reportUnavailable = reportNoConfiguration;
    context.http = &platform::system().httpClient();
    context.httpOptions.caFile = readSetting("ConfigCAFile");
    context.httpOptions.maxBytes = kConfigMaxBytes;
    context.frame = configSignatureFrame();
    const auto verified = fetchConfigFile(context);
    if (!verified) return false;
    // The section notices say which sections failed; the log also says why, one line per problem.
    const ConfigProblems problems = loadConfigurationBytes(*verified, targets);
    for (const auto& problem : problems.all())
        writeLogLine(problemLogLine(problem));
    writeLogLine("Configuration version \"" + targets.version.version + "\" loaded, digest " +
                 configDigest(*verified, context.frame));
    return true;
}

} // namespace mkw::addin
