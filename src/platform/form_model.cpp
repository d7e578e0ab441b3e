/*
 * Names each modal result for display: None as lower-case "none", the others as their button
 * captions.
 */
#include "platform/form_model.hpp"

namespace mkw::platform {

const char* modalResultName(ModalResult result)
{
    switch (result) {
    case ModalResult::None:
        return "none";
    case ModalResult::Ok:
        return "OK";
    case ModalResult::Cancel:
        return "Cancel";
    case ModalResult::Abort:
        return "Abort";
    case ModalResult::Retry:
        return "Retry";
    case ModalResult::Ignore:
        return "Ignore";
    case ModalResult::Yes:
        return "Yes";
    case ModalResult::No:
        return "No";
    case ModalResult::Close:
        return "Close";
    }
    // Only a value outside the enumeration falls through to here.
    return "?";
}

} // namespace mkw::platform
