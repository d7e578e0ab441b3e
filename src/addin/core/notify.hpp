#pragma once
// Notify: a line in the log and the same text as a tip of the balloon.

#include <string>

namespace mkw::addin {

class TBalloon;

// logAndShowTip: writes the log line (best effort: a log that cannot be written does not stop the tip), then shows
// the message as the log line holds it (readable, on one line) in the balloon under the topic "Markwarden" when there
// is a balloon.
void logAndShowTip(TBalloon* balloon, const std::string& message);

} // namespace mkw::addin
