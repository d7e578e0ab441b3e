#pragma once

#include <filesystem>
#include <optional>

namespace mkw::platform {

// Shell special folders by their CSIDL value.
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_LOCAL_APPDATA = 28;

class ShellFolders {
public:
    virtual ~ShellFolders() = default;
    // The current path of the folder, or nothing when the shell cannot resolve it. Never raises.
    virtual std::optional<std::filesystem::path> folderPath(int csidl) const = 0;
};

} // namespace mkw::platform
