#include "host/cli.hpp"
#include "host/host_program.hpp"
#include "text/standard_output.hpp"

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

} // namespace

int main(int argc, char** argv)
{
    const mkw::text::StandardOutput output;
    const int status = runCommand(argc, argv);
    // A transcript or a help text that could not be written (a full disk) is a file that cannot be written, whatever
    // the run did.
    if (const auto failure = output.failure()) {
        std::cerr << "markwarden-host: " << *failure << "\n";
        return mkw::host::kExitUsage;
    }
    return status;
}
