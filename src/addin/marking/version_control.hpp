#pragma once
// Date, time and version text of the loaded configuration, shown by the dialog's Version menu.

#include <string>

namespace mkw::addin {

struct TVersionControl {
    std::string date;
    std::string time;
    std::string version;
};

} // namespace mkw::addin
