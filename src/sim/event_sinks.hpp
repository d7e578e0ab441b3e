#pragma once

#include <algorithm>
#include <vector>

namespace mkw::sim {

// The event sinks connected to a simulated application. Raising calls each sink connected when the event began and
// still connected when its turn comes, so a handler may disconnect itself or others.
template <class Sink> class EventSinks {
public:
    void advise(Sink* sink)
    {
        if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
    }
    void unadvise(Sink* sink) { std::erase(sinks_, sink); }
    std::size_t size() const { return sinks_.size(); }

    template <class Call> void raise(const Call& call)
    {
        std::vector<Sink*> snapshot = sinks_;
        for (Sink* sink : snapshot)
            if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end()) call(*sink);
    }

private:
    std::vector<Sink*> sinks_;
};

} // namespace mkw::sim
