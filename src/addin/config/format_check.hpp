#pragma once
// The format check: every section and member of a configuration against the format's table. It reports what the
// loader fails on (a missing section, required member or font object, an unreadable colour) and what it reads other
// than written or ignores (unknown members, texts where true or false belongs, unknown style words).

#include "addin/config/problems.hpp"

#include "json/value.hpp"

namespace mkw::addin {

void checkFormat(const json::Value& document, ConfigProblems& problems);

} // namespace mkw::addin
