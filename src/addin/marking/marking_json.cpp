/*
 * Builds the marking JSON text and maps between host names and "app" values. kHostApps is the
 * single table shared by all three lookups. markingJsonText assembles a fixed-layout object from a
 * class code, release codes and a host name. TRelForm's two members feed it the checked release
 * codes in list order.
 */
#include "addin/marking/marking_json.hpp"

#include "addin/marking/rel_form.hpp"

#include "json/quoted_string.hpp"

namespace mkw::addin {

namespace {

// Each host with its name in the formatting record and the "app" value its markings carry.
struct HostApp {
    TApp app;
    std::string_view host;
    std::string_view value;
};

// Outlook markings carry "email"; every other host carries its own name as the value.
constexpr HostApp kHostApps[] = {
    {TApp::Outlook, "Outlook", "email"},
    {TApp::Word, "Word", "Word"},
    {TApp::Excel, "Excel", "Excel"},
    {TApp::PowerPoint, "PowerPoint", "PowerPoint"},
};

} // namespace

std::string appValueForHost(std::string_view app)
{
    for (const HostApp& h : kHostApps)
        if (h.host == app) return std::string(h.value);
    return {};
}

std::string appValueFor(TApp app)
{
    for (const HostApp& h : kHostApps)
        if (h.app == app) return std::string(h.value);
    // A TApp that is not in the table falls back to "Word".
    return "Word";
}

std::string hostForAppValue(std::string_view value)
{
    for (const HostApp& h : kHostApps)
        if (h.value == value) return std::string(h.host);
    return {};
}

std::string releaseCodesJson(const std::vector<std::string>& codes)
{
    std::string list;
    for (const auto& code : codes)
        list += ", " + json::quoted(code);
    // Each code gets a ", " prefix and the first two characters are then dropped, so {"A","B"}
    // gives "A", "B" and an empty list gives an empty string.
    return list.size() >= 2 ? list.substr(2) : list;
}

std::string markingJsonText(const std::string& xClass, const std::vector<std::string>& xRel, const std::string& app)
{
    // A host that is not in the table, or an empty host, produces an empty "app" value, because
    // appValueForHost returns nothing for it.
    return "{\"type\": \"Normal\",   \"x-class\": " + json::quoted(xClass) + ", " + "  \"x-rel\":   [" +
           releaseCodesJson(xRel) + "]," + "  \"app\": " + json::quoted(appValueForHost(app)) + "}";
}

namespace {

std::vector<std::string> checkedReleaseCodes(const TRelForm& form)
{
    std::vector<std::string> codes;
    const auto& releases = form.releaseMarkings();
    for (std::size_t i = 0; i < releases.size(); ++i) {
        if (form.relChecked(i)) codes.push_back(releases[i].xHeaderRelStr);
    }
    return codes;
}

} // namespace

std::string TRelForm::relMarkingsToXJSONStr() const
{
    return releaseCodesJson(checkedReleaseCodes(*this));
}

std::string TRelForm::getXJSONStrFromRelForm() const
{
    // k is the index of the selected classification that requireSelection returns; the release
    // codes are added in the form's list order.
    const int k = requireSelection();
    return markingJsonText(classifications_[static_cast<std::size_t>(k)].xHeaderClassStr, checkedReleaseCodes(*this),
                           format_.app);
}

} // namespace mkw::addin
