/*
 * Logs a message and, when a balloon is given, also shows it as a tip under the product title.
 */
#include "addin/notify.hpp"

#include "addin/balloon.hpp"
#include "addin/log.hpp"

namespace mkw::addin {

void logAndShowTip(TBalloon* balloon, const std::string& message)
{
    writeLogLine(message);
    if (balloon != nullptr) balloon->showTip("Markwarden", message);
}

} // namespace mkw::addin
