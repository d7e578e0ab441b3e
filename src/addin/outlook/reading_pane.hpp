#pragma once

#include "platform/registry.hpp"

namespace mkw::addin {

// The mail host's message keys of the current user that carry the reading-pane switch.
inline constexpr const char* kOutlook16MessageKey = "Software\\Microsoft\\Office\\16.0\\Outlook\\Message";
inline constexpr const char* kOutlook15MessageKey = "Software\\Microsoft\\Office\\15.0\\Outlook\\Message";
inline constexpr const char* kDisableReadingPaneCompose = "disablereadingpanecompose";

// Sets "disablereadingpanecompose" (DWORD 1) under each message key that exists; creates no key.
void disableReadingPaneCompose(platform::Registry& registry);

} // namespace mkw::addin
