#include "text/standard_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace mkw::text {

std::optional<std::string> standardOutputFailure()
{
    errno = 0;
    const bool flushed = static_cast<bool>(std::cout.flush());
    if (flushed && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return std::nullopt;
    // The reason is known when this flush failed; a write that failed earlier left only its mark on the stream.
    return std::string("cannot write the output") + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
}

} // namespace mkw::text
