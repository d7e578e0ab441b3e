/*
 * Turns each ReadStatus into the words used in messages and transcripts. "unknown" is reached only
 * by a value outside the enumerators, such as one cast from an integer.
 */
#include "sim/named_values.hpp"

namespace mkw::sim {

const char* readStatusText(ReadStatus status)
{
    switch (status) {
    case ReadStatus::read:
        return "read";
    case ReadStatus::cannotOpen:
        return "cannot open";
    case ReadStatus::notThatKind:
        return "not that kind";
    case ReadStatus::damaged:
        return "damaged";
    case ReadStatus::encrypted:
        return "encrypted";
    case ReadStatus::tooLarge:
        return "too large";
    case ReadStatus::unsupported:
        return "unsupported";
    }
    return "unknown";
}

} // namespace mkw::sim
