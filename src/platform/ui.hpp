#pragma once

#include "platform/form_model.hpp"
#include "platform/message_box.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace mkw::platform {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The user in front of the host: every call blocks until the user answered.
class Ui {
public:
    virtual ~Ui() = default;

    // The button pressed; one of the request's buttons.
    virtual DialogButton messageBox(const MessageBoxRequest& request) = 0;
    // The text confirmed with OK, or nothing on Cancel.
    virtual std::optional<std::string> inputBox(const InputBoxRequest& request) = 0;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> fileDialog(const FileDialogRequest& request) = 0;
    virtual void beep(int frequencyHz, int durationMs) = 0;

    // Shows the form modally and returns once its modal result is set.
    virtual ModalResult showModal(FormModel& form) = 0;
    // Shows or hides a form without waiting (progress window, notification balloon).
    virtual void showWindow(FormModel& form) = 0;
    virtual void hideWindow(FormModel& form) = 0;

    virtual ScreenPoint cursorPosition() const = 0;
};

} // namespace mkw::platform
