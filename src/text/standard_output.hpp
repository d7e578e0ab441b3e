#pragma once
// Whether what a program printed reached its standard output: a full disk or a closed reader makes a write fail
// without a word, and a program that goes on to exit with success would report as done what nobody received.

#include <optional>
#include <string>

namespace mkw::text {

// Flushes std::cout and stdout. Nothing when every write reached the output; otherwise the message "cannot write the
// output", with the reason where the flush itself failed ("cannot write the output: No space left on device").
std::optional<std::string> standardOutputFailure();

} // namespace mkw::text
