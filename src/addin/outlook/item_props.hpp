#pragma once
// The add-in's state on a mail host item: user properties (the marking state of a mail being composed) and
// Internet-header properties (the marking that travels with the mail), and the two ways to find the item to work on.

#include "platform/office/outlook.hpp"

#include <memory>
#include <string>

namespace mkw::addin {

using OutlookItemPtr = std::shared_ptr<platform::outlook::Item>;

// User properties of a mail being composed.
inline constexpr const char* kCurrentMarkProp = "X-MarkwardenCurrentMark";
inline constexpr const char* kNextMarkProp = "X-MarkwardenNextMark";
inline constexpr const char* kLastMarkProp = "X-MarkwardenLastMark";
inline constexpr const char* kEmailHandledProp = "markwardenEmailHandled";
// The Internet header that carries the add-in's version, and its value.
inline constexpr const char* kVersionHeader = "xMarkwardenVersion";
inline constexpr const char* kVersionHeaderValue = " Markwarden v6.1";

// The three item kinds the add-in works on, by Class value.
enum class OutlookItemKind { unsupported, mail, appointment, meeting };
OutlookItemKind outlookItemKind(int itemClass);

// The item, when it answers to the mail, appointment or meeting interface (asked in that order); else null.
// Never raises.
OutlookItemPtr getOutlookItem(const OutlookItemPtr& item) noexcept;
// The item of the host's active inspector, as getOutlookItem gives it; null without a host, an inspector or an
// item, or on any failure. Never raises.
OutlookItemPtr getActiveInspectorItem(platform::outlook::Application* outlook) noexcept;
// The same item when it is a mail; null for an appointment or meeting. Never raises.
OutlookItemPtr getActiveInspectorMail(platform::outlook::Application* outlook) noexcept;
// The same mail for a command that lets a failing host call raise (it reaches the framework's error box).
OutlookItemPtr findActiveInspectorMail(platform::outlook::Application* outlook);

// The user property's value as text; empty when absent or for an item of another kind. A failure of the item
// (none, or closed) raises.
std::string getEmailUserProp(const OutlookItemPtr& item, const std::string& name);
// Adds or rewrites the user property as text and clears its print flag; a flag that cannot be cleared is reported
// and the value stays. Raises for an item of another kind, and when the item fails.
void setEmailUserProp(const OutlookItemPtr& item, const std::string& name, const std::string& value);
// Clears the print flag of the property's hidden flags, keeping the other bits; false when they cannot be read as
// a 32-bit integer or written back.
bool clearUserPropertyPrintFlag(platform::outlook::UserProperty& property);

// The property accessor name of an Internet header.
std::string internetHeaderSchemaName(const std::string& header);
// The property accessor of the item's own kind, by its Class value; null for another kind. Raises when the item
// fails.
std::shared_ptr<platform::outlook::PropertyAccessor> propertyAccessorOfKind(platform::outlook::Item& item);

// The Internet header's text, empty when the item does not carry it. For an item of another kind the problem is
// reported and the result is empty. Raises only when the item's Class cannot be read.
std::string GetEmailProp(const OutlookItemPtr& item, const std::string& name);
// Writes the Internet header; a failure is reported, never raised once the item's Class was read.
void SetEmailProp(const OutlookItemPtr& item, const std::string& name, const std::string& value);

} // namespace mkw::addin
