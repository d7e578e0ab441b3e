/*
 * Keeps an exception that escapes an add-in handler away from the host by showing it in an error
 * box captioned with the add-in's name.
 */
#include "framework/handler_guard.hpp"

#include "platform/system.hpp"

namespace mkw::framework {

std::string addInErrorText(const std::string& addInName, const std::string& message)
{
    // For add-in "Tools" and message "boom" the text is the fixed sentence "Tools error: the
    // add-in has fired an exception.", then CR LF, then "boom".
    return addInName + " error: the add-in has fired an exception.\r\n" + message;
}

std::string exceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void showAddInError(const std::string& addInName, const std::string& message)
{
    platform::system().ui().messageBox(
        {addInName, addInErrorText(addInName, message), platform::MessageIcon::Error, {platform::DialogButton::Ok}});
}

void guardHandler(const std::string& addInName, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        std::string message = exceptionMessage(std::current_exception());
        // Showing the box can throw as well; since the function is noexcept, letting that escape
        // would call std::terminate.
        try {
            showAddInError(addInName, message);
        } catch (...) {
            // Without a user interface there is nobody to tell; the host still goes on.
        }
    }
}

} // namespace mkw::framework
