#pragma once
// The classification level of a marking: the configured integer of its class code, -1 when unknown.

#include <optional>
#include <string>
#include <string_view>

namespace mkw::addin {

class TRelForm;

// The level configured for the first classification whose code equals xClass ignoring case; -1 when none does
// or its level is not a decimal 32-bit integer.
int classLevelOfCode(const TRelForm& form, std::string_view xClass);

// The level of a marking JSON text; -1 when the text is damaged or its class is unknown or has no integer level.
int getClassLevel(const TRelForm& form, std::string_view text);

// A decimal 32-bit integer with an optional sign, nothing else.
std::optional<int> parseDecimalInt(std::string_view text);

} // namespace mkw::addin
