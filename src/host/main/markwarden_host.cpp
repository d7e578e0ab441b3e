#include "host/cli.hpp"
#include "host/host_program.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

namespace {

int runCommand(int argc, char** argv)
{
    try {
        return mkw::host::runHostCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Whatever fails ends in a message and a status, never in an abort.
        std::cerr << "markwarden-host: " << e.what() << "\n";
        return mkw::host::kExitFailed;
    }
}

// A transcript or a help text that could not be written (a full disk) is a file that cannot be written, whatever
// the run did.
int withOutputWritten(int status)
{
    errno = 0;
    const bool flushed = static_cast<bool>(std::cout.flush());
    if (flushed && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
    // The reason is known when this flush failed; a write that failed earlier left only its mark on the stream.
    std::cerr << "markwarden-host: cannot write the output"
              << (errno != 0 ? ": " + std::string(std::strerror(errno)) : "") << "\n";
    return mkw::host::kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    return withOutputWritten(runCommand(argc, argv));
}
