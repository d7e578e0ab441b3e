#pragma once
// LoadConfiguration: fetch, verify and load the configuration, at start-up and on Reload Config.

#include "addin/config/loader.hpp"
#include "addin/config/signature.hpp"

#include <cstddef>
#include <string>

namespace mkw::addin {

// The registry key, under HKEY_LOCAL_MACHINE, of the configuration's locations and of the optional settings beside
// them: the framing texts of the signature ("ConfigSignaturePrefix", "ConfigSignatureSuffix") and the certificate
// authorities to trust for https locations instead of the system's ("ConfigCAFile").
inline constexpr const char* kConfigRegistryKey = "\\SOFTWARE\\MARK_WARDEN";

// A string setting of that key, or fallback when the key or the value is missing. A value that is not a string raises
// platform::RegistryError.
std::string readSetting(const std::string& name, std::string fallback = {});

// getConfigFileLocation: "ConfigFile" for 1, "AlternateConfigFile" for 2; empty when the key or value is missing.
// A value that is not a string raises platform::RegistryError.
std::string getConfigFileLocation(int source);

// The framing texts: the registry's, or the defaults where they are not set.
SignatureFrame configSignatureFrame();

// The largest configuration the add-in fetches or reads, from any location; the administrator's tool holds files to it.
inline constexpr std::size_t kConfigMaxBytes = 4 * 1024 * 1024;

// Fetches and verifies the configuration, then loads it into the targets; reports through targets.notify, and writes
// into the log one line for each problem of the file and one naming the loaded version and its digest. False, with
// nothing cleared or loaded, when no valid signed configuration is available. Raises when the application-data folder
// cannot be resolved or the registry holds a value of the wrong kind.
bool LoadConfiguration(ConfigTargets& targets);

} // namespace mkw::addin
