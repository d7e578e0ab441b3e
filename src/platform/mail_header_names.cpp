#include "platform/mail_header_names.hpp"

#include "text/ascii_case.hpp"

#include <algorithm>
#include <array>

namespace mkw::platform::outlook {

namespace {

constexpr std::array<std::string_view, 8> kHostHeaders{"From", "To",         "Cc",           "Subject",
                                                       "Date", "Message-ID", "MIME-Version", "Sensitivity"};
constexpr std::string_view kContentPrefix = "Content-";

bool isFieldNameChar(char c)
{
    return c >= 33 && c <= 126 && c != ':';
}

} // namespace

bool isHeaderFieldName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxHeaderNameLength && std::ranges::all_of(name, isFieldNameChar);
}

bool isHeaderTheHostWrites(std::string_view name)
{
    return std::ranges::any_of(kHostHeaders,
                               [&](std::string_view own) { return text::equalsIgnoringAsciiCase(own, name); }) ||
           text::startsWithIgnoringAsciiCase(name, kContentPrefix);
}

} // namespace mkw::platform::outlook
