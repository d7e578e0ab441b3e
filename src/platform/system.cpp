#include "platform/system.hpp"

#include <dlfcn.h>

// The program's own slot. A program that loads add-in libraries exports it (see the host's link options), so that
// a library's copy of this layer finds it by name; a library keeps its own copy local and never uses it.
extern "C" {
mkw::platform::System* mkw_process_system = nullptr;
}

namespace mkw::platform {
namespace {

System** slot()
{
    static System** const found = [] {
        if (void* symbol = dlsym(RTLD_DEFAULT, "mkw_process_system")) return static_cast<System**>(symbol);
        return &mkw_process_system;
    }();
    return found;
}

} // namespace

System& system()
{
    System* services = *slot();
    if (!services) throw NoSystemError();
    return *services;
}

bool hasSystem()
{
    return *slot() != nullptr;
}

void installSystem(System* services)
{
    *slot() = services;
}

} // namespace mkw::platform
