#pragma once
// What the add-in tells the user and the administrator: its notification balloon and its log file, "Markwarden.log"
// in the profile's application-data folder. New lines of the log appear in the transcript as the run goes.

#include "host/scenario_context.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace mkw::host {

// The lines written to a log file since the last look: a line appears once it is complete (ended by a line feed,
// without its CR LF). A file that became shorter was started anew and is read from its beginning.
class LogTail {
public:
    // Lines already in the file when the tail is made are not new.
    explicit LogTail(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }
    std::vector<std::string> newLines();

private:
    std::filesystem::path file_;
    std::uintmax_t seen_ = 0;
};

// expect balloon TEXT: the balloon's last shown text contains TEXT; expect log TEXT: the log file contains TEXT;
// hover balloon, leave balloon, click balloon: the user's mouse on the shown balloon (an error when none is shown).
ScenarioVerbs noticeScenarioVerbs();

} // namespace mkw::host
