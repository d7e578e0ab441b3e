#include "host/cli.hpp"

#include <iostream>

int main(int argc, char** argv)
{
    return mkw::host::runHostCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
