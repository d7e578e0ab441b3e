#pragma once
// Helpers of the word-processor simulation tests: a fresh temporary folder for rich-text files, and the text of a
// story's paragraphs.

#include "sim/word_document.hpp"
#include "support/test_files.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mkw::sim::testing {

using TempFolder = mkw::test::TempFolder;

} // namespace mkw::sim::testing
