/*
 * Wraps the platform message and input boxes for the dialog: confirmations use a "Confirm" caption
 * and the question icon, and an input box answered with empty text counts as cancelled.
 */
#include "addin/docprops/support.hpp"

#include "addin/core/user_messages.hpp"
#include "platform/system.hpp"

namespace mkw::addin::docprops {

platform::DialogButton confirm(const std::string& text, std::vector<platform::DialogButton> buttons)
{
    return showMessageBox("Confirm", text, platform::MessageIcon::Question, std::move(buttons));
}

std::optional<std::string> askText(const std::string& caption, const std::string& prompt)
{
    std::optional<std::string> text = platform::system().ui().inputBox({caption, prompt, ""});
    if (!text || text->empty()) return std::nullopt;
    return text;
}

} // namespace mkw::addin::docprops
