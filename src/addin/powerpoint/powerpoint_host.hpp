#pragma once
// The running presentation host and its active objects, for the presentation marking units. A missing object fails
// as the host's own call would: with an error that reaches the handler's caller.

#include "framework/module.hpp"
#include "platform/com.hpp"
#include "platform/office/powerpoint.hpp"

#include <memory>

namespace mkw::addin {

inline platform::powerpoint::Application& powerPointApplication(const framework::TadxCOMAddInModule& module)
{
    if (!module.FPowerPoint) throw platform::ComError(platform::E_FAIL, "the presentation host is not running");
    return *module.FPowerPoint;
}

inline std::shared_ptr<platform::powerpoint::Presentation>
activePresentation(const framework::TadxCOMAddInModule& module)
{
    auto presentation = powerPointApplication(module).ActivePresentation();
    if (!presentation) throw platform::ComError(platform::E_FAIL, "no presentation is open");
    return presentation;
}

inline std::shared_ptr<platform::powerpoint::DocumentWindow> activeWindow(const framework::TadxCOMAddInModule& module)
{
    auto window = powerPointApplication(module).ActiveWindow();
    if (!window) throw platform::ComError(platform::E_FAIL, "no presentation window is active");
    return window;
}

} // namespace mkw::addin
