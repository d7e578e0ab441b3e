#pragma once
// The reference check: what the format check cannot see member by member. Markings that name classifications or
// release codes nobody defined (the default marking, the quick-select entries), release groups naming unknown
// entries, classifications and release entries defined twice, two classifications of one level, levels that are not
// their classifications' positions when the sensitivity of sent mails is set by level, "as" lists too short for the
// classifications, and more quick-select entries than there are buttons.

#include "addin/config/problems.hpp"

#include "json/value.hpp"

namespace mkw::addin {

void checkReferences(const json::Value& document, ConfigProblems& problems);

} // namespace mkw::addin
