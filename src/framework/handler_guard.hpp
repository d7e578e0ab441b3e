#pragma once

#include <exception>
#include <functional>
#include <string>

namespace mkw::framework {

// The text of the error box for an exception that escaped a handler of the add-in.
std::string addInErrorText(const std::string& addInName, const std::string& message);
// The message of an exception ("unknown exception" for one that is no std::exception).
std::string exceptionMessage(std::exception_ptr error);

// Shows the add-in's error box: the add-in's name as caption, the error text, one OK button.
void showAddInError(const std::string& addInName, const std::string& message);

// Runs a handler that the framework calls. An exception escaping it is shown in exactly one error box and goes no
// further, so the host goes on; whatever the handler changed before it threw (a Cancel flag) stays changed.
void guardHandler(const std::string& addInName, const std::function<void()>& handler) noexcept;

} // namespace mkw::framework
