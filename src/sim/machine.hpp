#pragma once

#include "platform/system.hpp"
#include "sim/automation_servers.hpp"
#include "sim/curl_http_client.hpp"
#include "sim/mail_account.hpp"
#include "sim/profile.hpp"
#include "sim/scripted_user.hpp"
#include "sim/transcript.hpp"
#include "sim/ui_loop.hpp"
#include "sim/virtual_clock.hpp"

#include <memory>

namespace mkw::sim {

// One simulated user session: a profile, the virtual clock, the UI loop, the scripted user, the transcript, the
// profile's mail account and the automation servers of the office hosts.
// An exception that escapes a timer handler is shown in a plain error box, as a host's loop does.
class Machine : public platform::System {
public:
    explicit Machine(std::unique_ptr<Profile> profile);
    // A machine on a fresh temporary profile.
    Machine();

    platform::Registry& registry() override { return profile_->registry(); }
    platform::ShellFolders& shellFolders() override { return *profile_; }
    platform::Clock& clock() override { return clock_; }
    platform::Ui& ui() override { return user_; }
    platform::UiLoop& uiLoop() override { return loop_; }
    platform::HttpClient& httpClient() override { return http_; }
    platform::Automation& automation() override { return automation_; }

    Profile& profile() { return *profile_; }
    FileRegistry& fileRegistry() { return profile_->registry(); }
    VirtualClock& virtualClock() { return clock_; }
    UiLoop& loop() { return loop_; }
    ScriptedUser& user() { return user_; }
    Transcript& transcript() { return transcript_; }
    mail::MailAccount& mail() { return mail_; }
    AutomationServers& automationServers() { return automation_; }

private:
    std::unique_ptr<Profile> profile_;
    VirtualClock clock_;
    Transcript transcript_{clock_};
    ScriptedUser user_{transcript_};
    UiLoop loop_{clock_};
    CurlHttpClient http_;
    mail::MailAccount mail_{{profile_->outboxFolder(), profile_->sentFolder()}, clock_, transcript_, user_};
    AutomationServers automation_{transcript_};
};

// Installs a machine as the process's system services for the lifetime of this object.
class ScopedSystem {
public:
    explicit ScopedSystem(platform::System& services) { platform::installSystem(&services); }
    ~ScopedSystem() { platform::installSystem(nullptr); }
    ScopedSystem(const ScopedSystem&) = delete;
    ScopedSystem& operator=(const ScopedSystem&) = delete;
};

} // namespace mkw::sim
