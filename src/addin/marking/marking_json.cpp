#include "addin/marking/marking_json.hpp"

#include "addin/marking/rel_form.hpp"

#include "json/quoted_string.hpp"

namespace mkw::addin {

std::string appValueForHost(std::string_view app)
{
    if (app == "Outlook") return "email";
    if (app == "Word" || app == "Excel" || app == "PowerPoint") return std::string(app);
    return {};
}

std::string appValueFor(TApp app)
{
    switch (app) {
    case TApp::Outlook:
        return "email";
    case TApp::Excel:
        return "Excel";
    case TApp::PowerPoint:
        return "PowerPoint";
    case TApp::Word:
        break;
    }
    return "Word";
}

std::string hostForAppValue(std::string_view value)
{
    if (value == "email") return "Outlook";
    if (value == "Word" || value == "Excel" || value == "PowerPoint") return std::string(value);
    return {};
}

std::string releaseCodesJson(const std::vector<std::string>& codes)
{
    std::string list;
    for (const auto& code : codes)
        list += ", " + json::quoted(code);
    return list.size() >= 2 ? list.substr(2) : list;
}

std::string markingJsonText(const std::string& xClass, const std::vector<std::string>& xRel, const std::string& app)
{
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
    const int k = requireSelection();
    return markingJsonText(classifications_[static_cast<std::size_t>(k)].xHeaderClassStr, checkedReleaseCodes(*this),
                           format_.app);
}

} // namespace mkw::addin
