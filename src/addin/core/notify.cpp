#include "addin/core/notify.hpp"

#include "addin/core/balloon.hpp"
#include "addin/core/log.hpp"

namespace mkw::addin {

void logAndShowTip(TBalloon* balloon, const std::string& message)
{
    writeLogLine(message);
    if (balloon != nullptr) balloon->showTip("Markwarden", message);
}

} // namespace mkw::addin
