/*
 * Shows the certificate commands' message boxes through the platform's user interface, each with a
 * fixed caption and icon. Only the question returns the button pressed; the other boxes discard
 * it.
 */
#include "addin/cert_boxes.hpp"

#include "platform/system.hpp"

namespace mkw::addin {

using platform::DialogButton;
using platform::MessageIcon;

namespace {

// The helper sends caption, text, icon and buttons as one request, so every box goes through the
// same single call.
DialogButton show(const char* caption, const std::string& text, MessageIcon icon, std::vector<DialogButton> buttons)
{
    return platform::system().ui().messageBox({caption, text, icon, std::move(buttons)});
}

} // namespace

void informationBox(const std::string& text)
{
    show("Information", text, MessageIcon::Information, {DialogButton::Ok});
}

void warningBox(const std::string& text)
{
    show("Warning", text, MessageIcon::Warning, {DialogButton::Ok});
}

void errorAbortBox(const std::string& text)
{
    show("Error", text, MessageIcon::Error, {DialogButton::Abort});
}

void plainBox(const std::string& text)
{
    show("Markwarden", text, MessageIcon::None, {DialogButton::Ok});
}

DialogButton warningQuestion(const std::string& text, std::vector<DialogButton> buttons)
{
    return show("Warning", text, MessageIcon::Warning, std::move(buttons));
}

} // namespace mkw::addin
