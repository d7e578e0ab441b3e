/*
 * Shows the add-in's modal message boxes through the platform UI service, all under one caption:
 * plain boxes with no icon and an OK button, and error boxes with one button that the caller
 * chooses.
 */
#include "addin/user_messages.hpp"

#include "platform/system.hpp"

namespace mkw::addin {

namespace {

constexpr const char* kCaption = "Markwarden";

} // namespace

void showPlainMessage(const std::string& text)
{
    platform::system().ui().messageBox({kCaption, text, platform::MessageIcon::None, {platform::DialogButton::Ok}});
}

void showErrorBox(const std::string& text, platform::DialogButton button)
{
    platform::system().ui().messageBox({kCaption, text, platform::MessageIcon::Error, {button}});
}

} // namespace mkw::addin
