#include "host/cli.hpp"
#include "host/host_program.hpp"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    try {
        return mkw::host::runHostCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Whatever fails ends in a message and a status, never in an abort.
        std::cerr << "markwarden-host: " << e.what() << "\n";
        return mkw::host::kExitFailed;
    }
}
