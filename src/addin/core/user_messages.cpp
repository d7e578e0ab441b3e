/*
 * Sends every modal box of the add-in through one platform call. showMessageBox passes caption,
 * text, icon and buttons to the system's UI and returns the button pressed. The other functions
 * fix those arguments, using either the caption Markwarden or a caption naming the box's kind.
 */
#include "addin/core/user_messages.hpp"

#include "platform/system.hpp"

namespace mkw::addin {

using platform::DialogButton;
using platform::MessageIcon;

namespace {

constexpr const char* kCaption = "Markwarden";

} // namespace

DialogButton showMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                            std::vector<DialogButton> buttons)
{
    return platform::system().ui().messageBox({caption, text, icon, std::move(buttons)});
}

void showPlainMessage(const std::string& text)
{
    // The returned button is dropped because a single OK leaves no choice.
    showMessageBox(kCaption, text, MessageIcon::None, {DialogButton::Ok});
}

void showErrorBox(const std::string& text, platform::DialogButton button)
{
    showMessageBox(kCaption, text, MessageIcon::Error, {button});
}

void informationBox(const std::string& text)
{
    showMessageBox("Information", text, MessageIcon::Information, {DialogButton::Ok});
}

void warningBox(const std::string& text)
{
    showMessageBox("Warning", text, MessageIcon::Warning, {DialogButton::Ok});
}

void errorAbortBox(const std::string& text)
{
    showMessageBox("Error", text, MessageIcon::Error, {DialogButton::Abort});
}

DialogButton warningQuestion(const std::string& text, std::vector<DialogButton> buttons)
{
    // The buttons are passed on unchanged, so which buttons appear and in what order is up to the
    // caller.
    return showMessageBox("Warning", text, MessageIcon::Warning, std::move(buttons));
}

} // namespace mkw::addin
