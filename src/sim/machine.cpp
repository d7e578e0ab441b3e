/*
 * Sets up a machine so that exceptions escaping the UI loop reach the scripted user as an error
 * box.
 */
#include "sim/machine.hpp"

namespace mkw::sim {

Machine::Machine(std::unique_ptr<Profile> profile) : profile_(std::move(profile))
{
    loop_.setErrorHandler([this](std::exception_ptr error) {
        // Exceptions not derived from std::exception keep this fallback text.
        std::string message = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
        }
        user_.messageBox({"Error", message, platform::MessageIcon::Error, {platform::DialogButton::Ok}});
    });
}

Machine::Machine() : Machine(Profile::createTemporary()) {}

} // namespace mkw::sim
