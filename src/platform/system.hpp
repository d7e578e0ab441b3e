#pragma once

#include "platform/automation.hpp"
#include "platform/clock.hpp"
#include "platform/http_client.hpp"
#include "platform/registry.hpp"
#include "platform/shell_folders.hpp"
#include "platform/ui.hpp"
#include "platform/ui_loop.hpp"

#include <stdexcept>

namespace mkw::platform {

// The services the operating system gives every code in the process: registry, shell folders, clock, user
// interface and message loop, HTTP, and the automation servers of other applications.
class System {
public:
    virtual ~System() = default;
    virtual Registry& registry() = 0;
    virtual ShellFolders& shellFolders() = 0;
    virtual Clock& clock() = 0;
    virtual Ui& ui() = 0;
    virtual UiLoop& uiLoop() = 0;
    virtual HttpClient& httpClient() = 0;
    virtual Automation& automation() = 0;
};

class NoSystemError : public std::logic_error {
public:
    NoSystemError() : std::logic_error("no system services are installed in this process") {}
};

// The process's system services. A library loaded into the process reaches the same services as the program that
// loaded it: the program publishes its slot under the dynamic symbol "mkw_process_system", and every copy of this
// layer uses that slot when it is there.
System& system();
bool hasSystem();
// Installs (or, with null, removes) the process's services; the caller keeps ownership.
void installSystem(System* services);

} // namespace mkw::platform
