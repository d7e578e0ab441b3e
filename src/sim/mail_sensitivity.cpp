/*
 * Maps item sensitivities to Sensitivity header values and back through one table, so both
 * directions agree. A sensitivity not in the table gets no header value, and a header value not in
 * the table maps to 0.
 */
#include "sim/mail_sensitivity.hpp"

#include "platform/office/outlook.hpp"
#include "text/ascii_case.hpp"

namespace mkw::sim::mail {

namespace {

struct SensitivityName {
    int value;
    const char* name;
};
constexpr SensitivityName kSensitivityNames[] = {
    {platform::outlook::olPersonal, "Personal"},
    {platform::outlook::olPrivate, "Private"},
    {platform::outlook::olConfidential, "Company-Confidential"},
};

} // namespace

const char* sensitivityHeaderValue(int sensitivity)
{
    for (const SensitivityName& known : kSensitivityNames)
        if (sensitivity == known.value) return known.name;
    return nullptr;
}

int sensitivityOfHeaderValue(std::string_view value)
{
    for (const SensitivityName& known : kSensitivityNames)
        if (text::equalsIgnoringAsciiCase(value, known.name)) return known.value;
    return 0;
}

} // namespace mkw::sim::mail
