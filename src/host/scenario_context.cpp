/*
 * Implements the shared scenario context, and the helpers that handlers use to check a command's
 * words and parse its numbers. The context finds the running host and, through it, one host
 * application. It raises ScenarioCommandError with a readable message whenever a command cannot
 * run. expectation records each check in the transcript and counts the ones that fail. The word
 * helpers all count the verb as word 0, so "open a.docx" has two words.
 */
#include "host/scenario_context.hpp"

#include <charconv>

namespace mkw::host {

// addInLog is set only when the profile has an application-data folder; otherwise it stays an
// empty path.
ScenarioContext::ScenarioContext(sim::Machine& machine, std::filesystem::path library)
    : machine(machine), transcript(machine.transcript()), library(std::move(library))
{
    if (auto appData = machine.profile().folderPath(platform::CSIDL_APPDATA)) addInLog = *appData / "Markwarden.log";
}

OfficeHost& ScenarioContext::runningHost()
{
    // A host that was started and has since quit still sits in host, so running() is checked as
    // well as null.
    if (!host || !host->running()) throw ScenarioCommandError("no host is running (use start)");
    return *host;
}

namespace {

// Turns a null application pointer into "VERB needs NAME", e.g. "receive needs outlook" when the
// running host is not the mail host.
template <class Application> Application& required(Application* application, const std::string& verb, const char* name)
{
    if (!application) throw ScenarioCommandError(verb + " needs " + name);
    return *application;
}

// Whether the noun takes "an": it begins with a vowel's letter ("attachment index", not "DWORD").
bool startsWithVowel(std::string_view noun)
{
    // Only lowercase vowels count, so a noun written "Index" would get "a".
    return !noun.empty() && std::string_view("aeiou").find(noun.front()) != std::string_view::npos;
}

} // namespace

sim::outlook::Application& ScenarioContext::outlook(const std::string& verb)
{
    return required(runningHost().outlook(), verb, "outlook");
}

sim::word::Application& ScenarioContext::word(const std::string& verb)
{
    return required(runningHost().word(), verb, "word");
}

sim::excel::Application& ScenarioContext::excel(const std::string& verb)
{
    return required(runningHost().excel(), verb, "excel");
}

sim::powerpoint::Application& ScenarioContext::powerpoint(const std::string& verb)
{
    return required(runningHost().powerpoint(), verb, "powerpoint");
}

void ScenarioContext::expectation(const ScenarioCommand& command, bool holds, const std::string& wanted,
                                  const std::string& actual)
{
    if (holds) {
        transcript.add("expect-held", {{"line", std::to_string(command.line)}});
        return;
    }
    // A held expectation is logged with its line only; a failed one also carries wanted and
    // actual, and adds one to failures.
    ++failures;
    transcript.add("expect-failed", {{"line", std::to_string(command.line)}, {"wanted", wanted}, {"actual", actual}});
}

std::shared_ptr<sim::outlook::Item> activeItem(sim::outlook::Application& outlook, const char* missing)
{
    auto inspector = outlook.ActiveInspector();
    // No active window, and a window whose current item is not an outlook Item, both end in
    // ScenarioCommandError(missing).
    auto item = inspector ? std::dynamic_pointer_cast<sim::outlook::Item>(inspector->CurrentItem()) : nullptr;
    if (!item) throw ScenarioCommandError(missing);
    return item;
}

void requireWords(const ScenarioCommand& command, std::size_t least, std::size_t most, const char* usage)
{
    if (command.words.size() < least || command.words.size() > most)
        throw ScenarioCommandError(std::string("usage: ") + usage);
}

const std::string& commandWord(const ScenarioCommand& command, std::size_t index, const char* what)
{
    if (index >= command.words.size()) throw ScenarioCommandError(std::string("missing ") + what);
    return command.words[index];
}

void noMoreWords(const ScenarioCommand& command, std::size_t count)
{
    // count is the number of words allowed, verb included, so words[count] is the first extra one:
    // noMoreWords(command, 2) on "open a b" names "b".
    if (command.words.size() > count) throw ScenarioCommandError("unexpected \"" + command.words[count] + "\"");
}

std::uint64_t parseNumber(const std::string& text, const char* what, std::uint64_t most)
{
    std::uint64_t value = 0;
    // from_chars into an unsigned value skips no blanks and takes no sign, so "", " 5" and "-1"
    // give invalid_argument, while overflow gives result_out_of_range with end past all the
    // digits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // digits holds when the whole text is decimal digits, even if the value overflowed, so the
    // range is named for "300" with most 255 but not for "12x".
    const bool digits = error != std::errc::invalid_argument && end == text.data() + text.size();
    if (!digits || error != std::errc() || value > most) {
        std::string message = std::string(startsWithVowel(what) ? "not an " : "not a ") + what + ": " + text;
        // Example: parseNumber("300", "index", 255) raises "not an index: 300 (0 to 255)"; with
        // the default most no range is added, since it would be the whole 64-bit range.
        if (digits && most != std::numeric_limits<std::uint64_t>::max())
            message += " (0 to " + std::to_string(most) + ")";
        throw ScenarioCommandError(message);
    }
    return value;
}

std::filesystem::path ScenarioContext::file(const std::string& word) const
{
    constexpr std::string_view kDocuments = "%DOCUMENTS%/";
    // Only this exact prefix with a forward slash is resolved; "x/%DOCUMENTS%/a" or a backslash
    // form stays as written.
    if (!word.starts_with(kDocuments)) return word;
    // The folder is looked up only when the prefix is present, so plain paths work even in a
    // profile that has no documents folder.
    const auto documents = machine.profile().folderPath(platform::CSIDL_PERSONAL);
    if (!documents) throw ScenarioCommandError("the documents folder is unavailable");
    return *documents / word.substr(kDocuments.size());
}

} // namespace mkw::host
