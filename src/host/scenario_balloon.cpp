// The scenario commands on the notification balloon: the user's mouse onto it, off it, and a click on it. The
// balloon is a window shown without waiting; the scripted user raises its form events.

#include "host/scenario.hpp"
#include "sim/machine.hpp"

#include <utility>

namespace mkw::host {

namespace {

constexpr const char* kBalloonForm = "Balloon";

const std::pair<const char*, sim::FormAction::Kind> kBalloonVerbs[] = {
    {"hover", sim::FormAction::Kind::MouseEnter},
    {"leave", sim::FormAction::Kind::MouseLeave},
    {"click", sim::FormAction::Kind::Press},
};

} // namespace

// `hover balloon`, `leave balloon` and `click balloon`; false for any other command. Raises std::invalid_argument
// when the balloon is not shown.
bool runBalloonScenarioCommand(sim::Machine& machine, const ScenarioCommand& command)
{
    if (command.words.size() != 2 || command.words[1] != "balloon") return false;
    for (const auto& [verb, kind] : kBalloonVerbs) {
        if (command.words[0] == verb) {
            machine.user().actOnWindow(kBalloonForm, {kind, kBalloonForm, ""});
            return true;
        }
    }
    return false;
}

} // namespace mkw::host
