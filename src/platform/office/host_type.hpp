#pragma once

namespace mkw::platform {

// The office hosts by the framework's host code.
enum class HostType : int { Excel = 0, Word = 1, Outlook = 2, PowerPoint = 3 };

inline const char* hostTypeName(HostType host)
{
    switch (host) {
    case HostType::Excel:
        return "Excel";
    case HostType::Word:
        return "Word";
    case HostType::Outlook:
        return "Outlook";
    case HostType::PowerPoint:
        return "PowerPoint";
    }
    return "?";
}

} // namespace mkw::platform
