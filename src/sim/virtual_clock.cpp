/*
 * Wall time is the fixed start plus the elapsed virtual milliseconds, which only advanceTo
 * changes, and only forward.
 */
#include "sim/virtual_clock.hpp"

#include <stdexcept>

namespace mkw::sim {

std::chrono::system_clock::time_point VirtualClock::now() const
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(kStartUnixSeconds)) +
           std::chrono::milliseconds(elapsed_);
}

void VirtualClock::advanceTo(std::uint64_t milliseconds)
{
    if (milliseconds < elapsed_) throw std::logic_error("the clock cannot go backwards");
    elapsed_ = milliseconds;
}

} // namespace mkw::sim
