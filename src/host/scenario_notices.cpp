#include "host/scenario_notices.hpp"

#include "sim/file_registry.hpp"
#include "sim/machine.hpp"

#include "json/errors.hpp"
#include "json/text_decoding.hpp"

namespace mkw::host {

namespace {

constexpr const char* kBalloonForm = "Balloon";

std::uintmax_t fileSize(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

void expectBalloon(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    const std::string& wanted = commandWord(command, 2, "text");
    std::string actual = "(no balloon was shown)";
    for (const auto& shown : context.transcript.entries("window-shown"))
        if (shown.field("form") == kBalloonForm) actual = shown.field("text");
    context.expectation(command, actual.find(wanted) != std::string::npos, wanted, actual);
}

void expectLog(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    const std::string& wanted = commandWord(command, 2, "text");
    std::string actual = "(no log)";
    if (std::filesystem::exists(context.addInLog)) actual = sim::readFileBytes(context.addInLog);
    context.expectation(command, actual.find(wanted) != std::string::npos, wanted, actual);
}

// The user's mouse onto the shown balloon, off it, and a click on it; the balloon is a window shown without waiting,
// and the scripted user raises its form events.
template <sim::FormAction::Kind kind> void actOnBalloon(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    context.machine.user().actOnWindow(kBalloonForm, {kind, kBalloonForm, ""});
}

constexpr ScenarioVerb kVerbs[] = {
    {"expect balloon", expectBalloon},
    {"expect log", expectLog},
    {"hover balloon", actOnBalloon<sim::FormAction::Kind::MouseEnter>},
    {"leave balloon", actOnBalloon<sim::FormAction::Kind::MouseLeave>},
    {"click balloon", actOnBalloon<sim::FormAction::Kind::Press>},
};

} // namespace

LogTail::LogTail(std::filesystem::path file) : file_(std::move(file)), seen_(fileSize(file_)) {}

std::vector<std::string> LogTail::newLines()
{
    const std::uintmax_t size = fileSize(file_);
    if (size < seen_) seen_ = 0;
    if (size == seen_) return {};
    std::string added;
    try {
        added = json::read_file_bytes(file_, sim::kMaxReadFileBytes, seen_);
    } catch (const json::FileError&) {
        return {}; // gone, or no longer a regular file: nothing to show
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = added.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = added.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    seen_ += start; // an unfinished last line is read again once it is complete
    return lines;
}

ScenarioVerbs noticeScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
