/*
 * Classifies Internet header names against fixed lists, ignoring letter case: one check of
 * field-name syntax, one for headers the host writes (a list plus any name starting with
 * "Content-"), one for headers relays manage.
 */
#include "platform/mail_header_names.hpp"

#include "text/ascii_case.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace mkw::platform::outlook {

namespace {

constexpr std::array<std::string_view, 8> kHostHeaders{"From", "To",         "Cc",           "Subject",
                                                       "Date", "Message-ID", "MIME-Version", "Sensitivity"};
constexpr std::string_view kContentPrefix = "Content-";
constexpr std::array<std::string_view, 8> kRelayHeaders{"Bcc",           "Resent-Bcc", "Return-Path",  "Envelope-To",
                                                        "Delivery-Date", "Received",   "Delivered-To", "X-Original-To"};

bool isOneOf(std::span<const std::string_view> names, std::string_view name)
{
    // True when the name equals any listed name, ignoring ASCII case.
    return std::ranges::any_of(names, [&](std::string_view own) { return text::equalsIgnoringAsciiCase(own, name); });
}

bool isFieldNameChar(char c)
{
    // Printable ASCII from '!' (33) to '~' (126), so that spaces and control characters are
    // refused; ':' would end the name.
    return c >= 33 && c <= 126 && c != ':';
}

} // namespace

bool isHeaderFieldName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxHeaderNameLength && std::ranges::all_of(name, isFieldNameChar);
}

bool isHeaderTheHostWrites(std::string_view name)
{
    // Any name with this prefix counts, so "content-type" qualifies, and so does "Content-" on its
    // own.
    return isOneOf(kHostHeaders, name) || text::startsWithIgnoringAsciiCase(name, kContentPrefix);
}

bool isHeaderRelaysManage(std::string_view name)
{
    return isOneOf(kRelayHeaders, name);
}

} // namespace mkw::platform::outlook
