/*
 * Builds the marking JSON text that records a classification, its checked release codes and the
 * host application. appValueForHost and hostForAppValue map host names to the stored "app" value
 * and back, with the mail host stored as "email". jsonEscape guards every string placed between
 * quotes, and releaseCodesJson joins codes into the body of a JSON array. The two TRelForm methods
 * read the dialog's selected classification and checked release entries and pass them through
 * these helpers.
 */
#include "addin/marking_json.hpp"

#include "addin/rel_form.hpp"

namespace mkw::addin {

std::string appValueForHost(std::string_view app)
{
    // An unknown host yields an empty value, so markingJsonText then writes "app": "".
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
    // Word, and any value outside the enumeration, falls through to "Word".
    return "Word";
}

std::string hostForAppValue(std::string_view value)
{
    if (value == "email") return "Outlook";
    if (value == "Word" || value == "Excel" || value == "PowerPoint") return std::string(value);
    return {};
}

std::string jsonEscape(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

std::string releaseCodesJson(const std::vector<std::string>& codes)
{
    std::string list;
    for (const auto& code : codes)
        list += ", \"" + jsonEscape(code) + "\"";
    // Each code is prefixed with ", ", so the first two characters are dropped. Codes {"A","B"}
    // give "A", "B" with their quotes, and no codes give an empty string.
    return list.size() >= 2 ? list.substr(2) : list;
}

std::string markingJsonText(const std::string& xClass, const std::vector<std::string>& xRel, const std::string& app)
{
    return "{\"type\": \"Normal\",   \"x-class\": \"" + jsonEscape(xClass) + "\", " + "  \"x-rel\":   [" +
           releaseCodesJson(xRel) + "]," + "  \"app\": \"" + jsonEscape(appValueForHost(app)) + "\"}";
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
    // The index from requireSelection picks the classification whose header code becomes x-class.
    const int k = requireSelection();
    return markingJsonText(classifications_[static_cast<std::size_t>(k)].xHeaderClassStr, checkedReleaseCodes(*this),
                           format_.app);
}

} // namespace mkw::addin
