// Scenario files: any bytes either split into commands or raise ScenarioError; no command is empty.
#include "host/scenario.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& command : mkw::host::parseScenario(text))
            if (command.words.empty() || command.line == 0) std::abort();
    } catch (const mkw::host::ScenarioError&) {
    }
    return 0;
}
