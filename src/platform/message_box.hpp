#pragma once

#include <string>
#include <vector>

namespace mkw::platform {

enum class MessageIcon { None, Error, Warning, Information, Question };

// The buttons of message boxes and the results of modal forms.
enum class DialogButton { Ok, Cancel, Abort, Retry, Ignore, Yes, No, All };

const char* dialogButtonName(DialogButton button); // "OK", "Cancel", ...
const char* messageIconName(MessageIcon icon);     // "none", "error", ...

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    std::vector<DialogButton> buttons{DialogButton::Ok}; // in the order shown
};

struct InputBoxRequest {
    std::string caption;
    std::string prompt;
    std::string defaultText;
    bool masked = false; // the typed text is hidden, and kept out of transcripts
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::string filter;          // e.g. "PDF files|*.pdf"
    std::string initialFolder;   // may be empty
    std::string defaultFileName; // may be empty
    // Without its dot; a Save dialog adds it to a chosen name that has none.
    std::string defaultExtension;
};

} // namespace mkw::platform
