#pragma once
// The ribbon as the configuration load and the commands change it at run time, by the ids of the ribbon layout.

#include <string>
#include <string_view>

namespace mkw::addin {

class RibbonAccess {
public:
    virtual ~RibbonAccess() = default;
    virtual void setVisible(std::string_view id, bool visible) = 0;
    virtual void setTag(std::string_view id, int tag) = 0;
    virtual void setCaption(std::string_view id, const std::string& caption) = 0;
    virtual void setDescription(std::string_view id, const std::string& description) = 0;
    // Binds the control's click to the handler of that name.
    virtual void setHandler(std::string_view id, std::string_view handler) = 0;
};

// A ribbon that takes every change and shows none: for loading a configuration only to learn what it holds.
class NoRibbon final : public RibbonAccess {
public:
    void setVisible(std::string_view, bool) override {}
    void setTag(std::string_view, int) override {}
    void setCaption(std::string_view, const std::string&) override {}
    void setDescription(std::string_view, const std::string&) override {}
    void setHandler(std::string_view, std::string_view) override {}
};

} // namespace mkw::addin
