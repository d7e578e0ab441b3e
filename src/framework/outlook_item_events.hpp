#pragma once

#include "platform/office/outlook.hpp"

#include <memory>

namespace mkw::framework {

// The event wrapper of one mail item: created unconnected, connected to an item when its events are wanted. The
// item's own events are delivered to the handlers the owner binds.
class TOutlookMailItemEvents {
public:
    void ConnectTo(std::shared_ptr<platform::outlook::Item> item) { item_ = std::move(item); }
    void Disconnect() { item_.reset(); }
    bool Connected() const { return item_ != nullptr; }
    const std::shared_ptr<platform::outlook::Item>& Item() const { return item_; }

private:
    std::shared_ptr<platform::outlook::Item> item_;
};

} // namespace mkw::framework
