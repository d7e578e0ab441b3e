/*
 * Outlook item helpers: they sort items by class into mail, appointment, meeting or unsupported,
 * fetch the active inspector's item, and read and write user properties and internet headers. A
 * null item makes the property functions throw ComError. Readers return empty for unsupported
 * items or absent values, while writers throw or show a message. The noexcept getters turn every
 * exception into null. Internet headers are reached through each kind's property accessor under a
 * MAPI string schema name.
 */
#include "addin/outlook/item_props.hpp"

#include "addin/core/user_messages.hpp"

namespace mkw::addin {

namespace ol = platform::outlook;
using platform::ComError;

namespace {

// Asks the report of an unexpected item to reach those who can help.
constexpr const char* kReportRequest = "\r(please report this error to your Markwarden administrator)";

void requireItem(const OutlookItemPtr& item)
{
    // Throws E_POINTER, so a null item is reported as a COM error instead of being dereferenced.
    if (!item) throw ComError(platform::E_POINTER, "there is no item");
}

void reportItemProblem(const char* operation, int itemClass)
{
    // The message names the operation and the numeric item class, followed by the report request.
    showPlainMessage(std::string("Markwarden encountered a problem in ") + operation +
                     ". ItemID = " + std::to_string(itemClass) + kReportRequest);
}

} // namespace

OutlookItemKind outlookItemKind(int itemClass)
{
    if (itemClass == ol::olMail) return OutlookItemKind::mail;
    if (itemClass == ol::olAppointment) return OutlookItemKind::appointment;
    // Meeting classes go through isMeetingClass, which may accept more than one class value.
    if (ol::isMeetingClass(itemClass)) return OutlookItemKind::meeting;
    return OutlookItemKind::unsupported;
}

OutlookItemPtr getOutlookItem(const OutlookItemPtr& item) noexcept
{
    try {
        if (!item) return nullptr;
        // The item is returned only when it answers to the mail, appointment or meeting interface;
        // any exception during the queries also yields null.
        if (item->QueryMailItem() || item->QueryAppointmentItem() || item->QueryMeetingItem()) return item;
    } catch (...) {
    }
    return nullptr;
}

OutlookItemPtr getActiveInspectorItem(ol::Application* outlook) noexcept
{
    try {
        if (!outlook) return nullptr;
        auto inspector = outlook->ActiveInspector();
        if (!inspector) return nullptr;
        return getOutlookItem(inspector->CurrentItem());
    } catch (...) {
        return nullptr;
    }
}

OutlookItemPtr getActiveInspectorMail(ol::Application* outlook) noexcept
{
    try {
        // Same lookup as findActiveInspectorMail, with every exception turned into null for
        // callers that cannot handle one.
        return findActiveInspectorMail(outlook);
    } catch (...) {
        return nullptr;
    }
}

OutlookItemPtr findActiveInspectorMail(ol::Application* outlook)
{
    if (!outlook) return nullptr;
    auto inspector = outlook->ActiveInspector();
    auto item = inspector ? inspector->CurrentItem() : nullptr;
    // A non-mail item in the active inspector, such as an appointment, gives null.
    return item && item->QueryMailItem() ? item : nullptr;
}

std::string getEmailUserProp(const OutlookItemPtr& item, const std::string& name)
{
    requireItem(item);
    // An unsupported item reads as if it had no such property, and so does a property that is not
    // found.
    if (outlookItemKind(item->Class()) == OutlookItemKind::unsupported) return {};
    auto property = item->UserProperties()->Find(name, true);
    return property ? platform::variantText(property->Value()) : std::string();
}

void setEmailUserProp(const OutlookItemPtr& item, const std::string& name, const std::string& value)
{
    requireItem(item);
    const int itemClass = item->Class();
    if (outlookItemKind(itemClass) == OutlookItemKind::unsupported)
        throw ComError(platform::E_NOINTERFACE,
                       "setEmailUserProp: an item of class " + std::to_string(itemClass) + " has no user properties");
    auto property = item->UserProperties()->Add(name, ol::olText, false, 0);
    if (!property) throw ComError(platform::E_FAIL, "setEmailUserProp: the property " + name + " was not added");
    property->setValue(platform::Variant::fromText(value));
    // The print flag is cleared so the property is not printed with the item. Failing to clear it
    // only shows a message; the value stays set.
    if (!clearUserPropertyPrintFlag(*property))
        showPlainMessage("SetEmailProp: Property Print Flag not changed for: " + property->Name());
}

bool clearUserPropertyPrintFlag(ol::UserProperty& property)
{
    constexpr platform::DispId kFlags = 107;
    constexpr std::int64_t kPrintFlag = 4;
    platform::Variant flags;
    // The flags are read through IDispatch and written back only when they come as a 32-bit
    // integer, with the print bit cleared, so flags 6 become 2.
    if (platform::failed(property.Invoke(kFlags, platform::IID_NULL, platform::LOCALE_USER_DEFAULT,
                                         platform::DISPATCH_PROPERTYGET, {}, &flags)))
        return false;
    // Any other variant type returns false without writing.
    if (flags.vt != platform::VarType::I4) return false;
    platform::DispParams put;
    put.args.push_back(platform::Variant::fromInt(static_cast<std::int32_t>(flags.integer & ~kPrintFlag)));
    // An IDispatch property put carries DISPID_PROPERTYPUT as its named argument.
    put.namedArgs.push_back(platform::DISPID_PROPERTYPUT);
    return !platform::failed(property.Invoke(kFlags, platform::IID_NULL, platform::LOCALE_USER_DEFAULT,
                                             platform::DISPATCH_PROPERTYPUT, put, nullptr));
}

std::string internetHeaderSchemaName(const std::string& header)
{
    // Joins the schema prefix, "mapi/string/", the internet-headers property set and "/" before
    // the header name.
    return std::string(ol::kMapiSchemaPrefix) + "mapi/string/" + ol::PS_INTERNET_HEADERS + "/" + header;
}

std::shared_ptr<ol::PropertyAccessor> propertyAccessorOfKind(ol::Item& item)
{
    switch (outlookItemKind(item.Class())) {
    case OutlookItemKind::mail:
        // Each kind is reached through its own interface; if that query yields nothing, control
        // falls through to return null.
        if (auto mail = item.QueryMailItem()) return mail->PropertyAccessor();
        break;
    case OutlookItemKind::appointment:
        if (auto appointment = item.QueryAppointmentItem()) return appointment->PropertyAccessor();
        break;
    case OutlookItemKind::meeting:
        if (auto meeting = item.QueryMeetingItem()) return meeting->PropertyAccessor();
        break;
    case OutlookItemKind::unsupported:
        break;
    }
    return nullptr;
}

std::string GetEmailProp(const OutlookItemPtr& item, const std::string& name)
{
    requireItem(item);
    const int itemClass = item->Class();
    if (outlookItemKind(itemClass) == OutlookItemKind::unsupported) {
        // For an unsupported item the user is shown the problem and the header reads as empty.
        reportItemProblem("GetEmailProp", itemClass);
        return {};
    }
    try {
        auto accessor = propertyAccessorOfKind(*item);
        if (!accessor) return {};
        // A failure to read the property is treated as the header being absent.
        return platform::variantText(accessor->GetProperty(internetHeaderSchemaName(name)));
    } catch (const std::exception&) {
        // A header the item does not carry.
        return {};
    }
}

void SetEmailProp(const OutlookItemPtr& item, const std::string& name, const std::string& value)
{
    requireItem(item);
    const int itemClass = item->Class();
    try {
        // Unsupported kinds skip the accessor, so they reach the report below.
        auto accessor =
            outlookItemKind(itemClass) == OutlookItemKind::unsupported ? nullptr : propertyAccessorOfKind(*item);
        if (accessor) {
            accessor->SetProperty(internetHeaderSchemaName(name), platform::Variant::fromText(value));
            return;
        }
    } catch (const std::exception&) {
    }
    // Reached for an unsupported item, a missing accessor or a failed SetProperty; the failure is
    // shown to the user, not thrown.
    reportItemProblem("SetEmailProp", itemClass);
}

} // namespace mkw::addin
