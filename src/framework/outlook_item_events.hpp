#pragma once

#include "platform/office/outlook.hpp"

#include <functional>
#include <memory>

namespace mkw::framework {

// The event wrapper of one mail item: created unconnected, connected to an item when its events are wanted. The
// item's own events are delivered to the handlers the owner binds; connecting to another item leaves the earlier
// one.
class TOutlookMailItemEvents : public platform::outlook::ItemEvents {
public:
    TOutlookMailItemEvents() = default;
    TOutlookMailItemEvents(const TOutlookMailItemEvents&) = delete;
    TOutlookMailItemEvents& operator=(const TOutlookMailItemEvents&) = delete;
    ~TOutlookMailItemEvents() override { Disconnect(); }

    std::function<void(TOutlookMailItemEvents* Sender,
                       const std::shared_ptr<platform::outlook::Attachment>& Attachment)>
        OnAttachmentAdd;

    void ConnectTo(std::shared_ptr<platform::outlook::Item> item)
    {
        Disconnect();
        item_ = std::move(item);
        if (item_) item_->adviseItemEvents(this);
    }
    void Disconnect()
    {
        if (item_) item_->unadviseItemEvents(this);
        item_.reset();
    }
    bool Connected() const { return item_ != nullptr; }
    const std::shared_ptr<platform::outlook::Item>& Item() const { return item_; }

    void AttachmentAdd(const std::shared_ptr<platform::outlook::Attachment>& attachment) override
    {
        if (OnAttachmentAdd) OnAttachmentAdd(this, attachment);
    }

private:
    std::shared_ptr<platform::outlook::Item> item_;
};

} // namespace mkw::framework
