#pragma once

#include "platform/office/host_type.hpp"

namespace mkw::platform {

namespace outlook {
class Application;
}
namespace word {
class Application;
}
namespace excel {
class Application;
}
namespace powerpoint {
class Application;
}

// The application object a host hands to the add-ins it loads. Exactly one of the four views answers.
class OfficeApplication {
public:
    virtual ~OfficeApplication() = default;
    virtual HostType hostType() const = 0;
    virtual outlook::Application* asOutlook() { return nullptr; }
    virtual word::Application* asWord() { return nullptr; }
    virtual excel::Application* asExcel() { return nullptr; }
    virtual powerpoint::Application* asPowerPoint() { return nullptr; }
};

} // namespace mkw::platform
