#include "addin/core/notify.hpp"

#include "addin/core/balloon.hpp"
#include "addin/core/log.hpp"
#include "text/readable_text.hpp"

namespace mkw::addin {

void logAndShowTip(TBalloon* balloon, const std::string& message)
{
    // The balloon shows the line as the log holds it.
    const std::string shown = text::readableText(message);
    writeLogLine(shown);
    if (balloon != nullptr) balloon->showTip("Markwarden", shown);
}

} // namespace mkw::addin
