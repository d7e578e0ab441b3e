#pragma once
// What every scenario command works on, and the shape every command handler has: a handler gets the context and
// its command, writes what happened to the transcript, and raises ScenarioCommandError when it cannot run.

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "sim/machine.hpp"

#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace mkw::host {

class ScenarioCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The machine, the host started last (running or quit) and the transcript, with what commands leave for later
// commands: the result of the last send, save or print, and the failures counted so far.
struct ScenarioContext {
    ScenarioContext(sim::Machine& machine, std::filesystem::path library);

    sim::Machine& machine;
    sim::Transcript& transcript;
    std::filesystem::path library;  // the add-in library "register" and "unregister" use when a command names none
    std::filesystem::path addInLog; // "Markwarden.log" in the profile's application-data folder
    std::unique_ptr<OfficeHost> host;
    std::string lastResult;
    int failures = 0;

    // The running host; raises ScenarioCommandError when none runs.
    OfficeHost& runningHost();
    // The running host's application; raises "VERB needs HOST" when another host runs.
    sim::outlook::Application& outlook(const std::string& verb);
    sim::word::Application& word(const std::string& verb);
    sim::excel::Application& excel(const std::string& verb);
    sim::powerpoint::Application& powerpoint(const std::string& verb);

    // A file a command names: "%DOCUMENTS%/NAME" is NAME in the profile's documents folder, so that a scenario can
    // save and attach files without writing beside itself; any other text is the path as written.
    std::filesystem::path file(const std::string& word) const;
    // Records an expectation as held or failed (and counts the failure).
    void expectation(const ScenarioCommand& command, bool holds, const std::string& wanted, const std::string& actual);
};

// A command handler, and its entry in a table of commands. The name is the verb ("send"), or the verb and its
// first word for commands whose verb several units share ("show document", "expect message").
using ScenarioHandler = void (*)(ScenarioContext& context, const ScenarioCommand& command);
struct ScenarioVerb {
    const char* name;
    ScenarioHandler handler;
};
using ScenarioVerbs = std::span<const ScenarioVerb>;

// The item of the mail host's active window, or ScenarioCommandError(missing) when no window holds one.
std::shared_ptr<sim::outlook::Item> activeItem(sim::outlook::Application& outlook, const char* missing);

// ScenarioCommandError("usage: USAGE") unless the command has least to most words, its verb included.
void requireWords(const ScenarioCommand& command, std::size_t least, std::size_t most, const char* usage);

// The word at index, or ScenarioCommandError("missing WHAT").
const std::string& commandWord(const ScenarioCommand& command, std::size_t index, const char* what);
// ScenarioCommandError naming the first word beyond count.
void noMoreWords(const ScenarioCommand& command, std::size_t count);
// Every number a command takes: decimal digits only (no sign, no blank), from 0 to most; otherwise
// ScenarioCommandError("not a WHAT: TEXT"), naming the range when the number lies beyond it.
std::uint64_t parseNumber(const std::string& text, const char* what,
                          std::uint64_t most = std::numeric_limits<std::uint64_t>::max());

} // namespace mkw::host
