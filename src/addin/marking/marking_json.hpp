#pragma once
// The marking JSON text: how a marking is stored on items and documents.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

// The host a marking JSON text is rewritten for.
enum class TApp { Outlook = 0, Excel = 1, PowerPoint = 2, Word = 3 };

// The "app" value written for a host name of the formatting record: "email" for "Outlook", the name itself for
// "Word", "Excel" and "PowerPoint", empty for anything else.
std::string appValueForHost(std::string_view app);
std::string appValueFor(TApp app);
// The host name of the formatting record for an "app" value read back; empty when the value names no host.
std::string hostForAppValue(std::string_view value);

// The quoted, comma-separated codes of the "x-rel" array.
std::string releaseCodesJson(const std::vector<std::string>& codes);

} // namespace mkw::addin
